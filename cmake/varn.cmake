# varn_library(NAME [DEPS lib...]): a static library of every .cpp file in the
# calling folder except main.cpp; an interface library while it has none.
function(varn_library name)
  cmake_parse_arguments(V "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${V_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${V_DEPS})
  endif()
endfunction()
