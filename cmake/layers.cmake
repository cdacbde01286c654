# The layers are checked in every build: an include that runs up them, with
# quotes or with angle brackets, fails `cmake --build` (the rules are in
# check_includes.cmake). The check runs again when a source, this tree's
# CMakeLists.txt or the rules change; every VARN library waits for it.
set(varn_layers_stamp ${CMAKE_BINARY_DIR}/layers.checked)

# Every folder the check reads: the source tree but the build trees and
# hidden folders.
file(GLOB varn_layers_tops LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}
     ${CMAKE_SOURCE_DIR}/*)
set(varn_layers_inputs ${CMAKE_SOURCE_DIR}/CMakeLists.txt
    ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake)
foreach(top IN LISTS varn_layers_tops)
  set(folder ${CMAKE_SOURCE_DIR}/${top})
  if(NOT IS_DIRECTORY ${folder} OR top MATCHES "^(build|\\.)"
     OR CMAKE_BINARY_DIR MATCHES "^${folder}(/|$)")
    continue()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
  list(APPEND varn_layers_inputs ${sources})
endforeach()

add_custom_command(
  OUTPUT ${varn_layers_stamp}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBINARY_DIR=${CMAKE_BINARY_DIR}
          -DSTAMP=${varn_layers_stamp} -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
  DEPENDS ${varn_layers_inputs}
  COMMENT "Checking that includes run down the layers"
  VERBATIM)
add_custom_target(varn_layers ALL DEPENDS ${varn_layers_stamp})
