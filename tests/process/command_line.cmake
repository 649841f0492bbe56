# The command line refuses what would never end or would go somewhere it should not: a duration
# that is not finite or absurdly long, a screenshot into a folder that is not there (no folder is
# made for it); a scenario path that is an endless device is read only up to the size a scenario
# file may have. Each refusal is quick, says what is wrong and exits non-zero.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Runs the game with ARGN; it must end within 30 s with STATUS, saying SAID on standard error
# (or standard output, for the scenario runner).
function(expect_refusal name status said)
  execute_process(COMMAND ${GAME} ${ARGN} RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT got STREQUAL "${status}")
    message(FATAL_ERROR "${name}: exit \"${got}\", not ${status}:\n${out}${err}")
  endif()
  string(FIND "${out}${err}" "${said}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: does not say \"${said}\":\n${out}${err}")
  endif()
endfunction()

set(data --data-dir ${WORK_DIR}/data)
expect_refusal(after_nan 2 "--after needs a number of seconds from 0 to 3600" --headless --screenshot ${WORK_DIR}/a.png --after nan ${data})
expect_refusal(after_inf 2 "--after needs a number of seconds" --headless --screenshot ${WORK_DIR}/a.png --after inf ${data})
expect_refusal(after_absurd 2 "--after needs a number of seconds" --headless --screenshot ${WORK_DIR}/a.png --after 1e9 ${data})
expect_refusal(frames_absurd 2 "--frames needs a whole number of frames from 0 to" --headless --frames 99999999999 ${data})
expect_refusal(screenshot_folder 2 "--screenshot: there is no folder ${WORK_DIR}/missing/deeper"
               --headless --screenshot ${WORK_DIR}/missing/deeper/shot.png ${data})
if(EXISTS ${WORK_DIR}/missing)
  message(FATAL_ERROR "a --screenshot into a missing folder made the folder")
endif()
expect_refusal(endless_scenario 1 "/dev/zero is larger than 1 MiB" --scenario /dev/zero)
