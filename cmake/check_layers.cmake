# The layers of the game's sources, checked: every #include of a source under src/ names a folder at
# or below its own layer, the engine includes nothing of the game, and only src/engine/backend/sdl
# touches SDL. Run at configure time (src/CMakeLists.txt includes it, so a bad include stops the
# build with this list) and as the test layers.include_graph:
#   cmake -DTW_SOURCE_DIR=<project> -P cmake/check_layers.cmake
#
# The layers, bottom first; a folder may include its own headers and those of the folders before it.
set(TW_LAYERS engine localisation core ui guide board shop events menu services scenes)

if(NOT DEFINED TW_SOURCE_DIR)
  set(TW_SOURCE_DIR ${PROJECT_SOURCE_DIR})
endif()

set(tw_layer_faults "")
file(GLOB_RECURSE tw_layer_sources RELATIVE ${TW_SOURCE_DIR}
     ${TW_SOURCE_DIR}/src/*.h ${TW_SOURCE_DIR}/src/*.cpp ${TW_SOURCE_DIR}/app/*.h ${TW_SOURCE_DIR}/app/*.cpp)
foreach(file IN LISTS tw_layer_sources)
  file(STRINGS ${TW_SOURCE_DIR}/${file} lines)
  set(in_sdl_backend FALSE)
  if(file MATCHES "^src/engine/backend/sdl/")
    set(in_sdl_backend TRUE)
  endif()
  # The folder's layer (app is above every layer).
  set(own_rank 1000)
  if(file MATCHES "^src/([a-z_]+)/")
    list(FIND TW_LAYERS ${CMAKE_MATCH_1} own_rank)
    if(own_rank EQUAL -1)
      string(APPEND tw_layer_faults "  ${file}: the folder src/${CMAKE_MATCH_1} is in no layer (cmake/check_layers.cmake)\n")
      continue()
    endif()
  endif()
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/([^\"]*)\"")
      set(folder ${CMAKE_MATCH_1})
      set(rest ${CMAKE_MATCH_2})
      list(FIND TW_LAYERS ${folder} rank)
      if(NOT rank EQUAL -1 AND rank GREATER own_rank)
        string(APPEND tw_layer_faults "  ${file}:${number}: includes \"${folder}/${rest}\", a layer above its own\n")
      endif()
      if(NOT in_sdl_backend AND file MATCHES "^src/" AND "${folder}/${rest}" MATCHES "^engine/backend/sdl/")
        string(APPEND tw_layer_faults "  ${file}:${number}: includes the SDL backend \"${folder}/${rest}\"\n")
      endif()
    endif()
    if(NOT in_sdl_backend)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL[^>\"]*)[>\"]")
        string(APPEND tw_layer_faults "  ${file}:${number}: includes ${CMAKE_MATCH_1}; only src/engine/backend/sdl uses SDL\n")
      elseif(line MATCHES "(^|[^A-Za-z0-9_])((SDL|Mix|TTF|IMG)_[A-Za-z0-9_]+)[ \t]*\\(")
        string(APPEND tw_layer_faults "  ${file}:${number}: calls ${CMAKE_MATCH_2}; only src/engine/backend/sdl uses SDL\n")
      endif()
    endif()
  endforeach()
endforeach()

if(tw_layer_faults)
  string(REPLACE ";" ", " layers "${TW_LAYERS}")
  message(FATAL_ERROR "These includes run against the layers (${layers}, bottom first):\n${tw_layer_faults}")
endif()
