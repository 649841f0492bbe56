# Renders the frame of each scenario twice, in two fresh folders, and compares the PNGs byte for
# byte. SCENARIOS lists the scenario files; each writes NAME.png, NAME being the file's name.
foreach(scenario IN LISTS SCENARIOS)
  get_filename_component(name ${scenario} NAME_WE)
  foreach(run a b)
    set(dir ${WORK_DIR}/${name}/${run})
    file(REMOVE_RECURSE ${dir})
    file(MAKE_DIRECTORY ${dir})
    execute_process(COMMAND ${GAME} --headless --scenario ${scenario} WORKING_DIRECTORY ${dir}
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "the scenario ${name} failed (${status}):\n${output}")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${name}/a/${name}.png
                          ${WORK_DIR}/${name}/b/${name}.png RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "two renders of the ${name} frame differ")
  endif()
  file(SIZE ${WORK_DIR}/${name}/a/${name}.png size)
  if(size LESS 20000)
    message(FATAL_ERROR "the ${name} render is suspiciously small (${size} bytes)")
  endif()
endforeach()
