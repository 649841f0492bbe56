# Without a display the game refuses to run invisibly and says how to run it instead; a
# --screenshot run still works (offscreen in a window run, software renderer headless).
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

execute_process(COMMAND ${no_display} ${GAME} --data-dir ${WORK_DIR}/data
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(status EQUAL 0)
  message(FATAL_ERROR "a window run without a display exited 0:\n${out}${err}")
endif()
foreach(advice "no display" "--headless" "--screenshot" "xvfb-run -a")
  string(FIND "${err}" "${advice}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the refusal does not mention \"${advice}\":\n${err}")
  endif()
endforeach()

# Runs the game with ARGN and a --screenshot, and checks the PNG's size in pixels.
function(check_screenshot name size)
  set(png ${WORK_DIR}/${name}.png)
  execute_process(COMMAND ${no_display} ${GAME} --data-dir ${WORK_DIR}/data_${name} --screenshot ${png} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status EQUAL 0 OR NOT EXISTS ${png})
    message(FATAL_ERROR "the ${name} screenshot run failed (${status}):\n${out}${err}")
  endif()
  # The PNG header holds the width and height as big-endian words at bytes 16 and 20.
  file(READ ${png} header LIMIT 24 HEX)
  string(SUBSTRING ${header} 32 8 w_hex)
  string(SUBSTRING ${header} 40 8 h_hex)
  math(EXPR w "0x${w_hex}")
  math(EXPR h "0x${h_hex}")
  if(NOT "${w}x${h}" STREQUAL "${size}")
    message(FATAL_ERROR "the ${name} screenshot is ${w}x${h}, not ${size}")
  endif()
endfunction()

check_screenshot(offscreen 540x960 --after 0.5)
check_screenshot(headless 1080x1920 --headless --after 0.5)
check_screenshot(headless_frames 360x640 --headless --frames 30 --screen 360x640)
