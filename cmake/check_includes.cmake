# cmake -DSOURCE_DIR=<root> [-DBINARY_DIR=<build tree>] [-DSTAMP=<file>] -P check_includes.cmake
#
# Includes run down the layers only. Every include of a project header in the
# program's sources, written with quotes or with angle brackets, is checked
# against the layer of the file that includes it:
#
#   records, version                      the bottom: they include nothing else
#   platform (tty, virtual)               records, version
#   toolkit                               platform
#   colours, schedule, shell              toolkit
#   setup                                 colours, schedule, shell
#   setup/program                         everything above, both terminals
#   update                                records, version, platform/tty/control_sequences.h
#   config                                records, version, platform/dos_view.h
#
# (Each layer may use the layers below the one it names, too.) tests/,
# tools/ and bench/ may include anything; nothing in the program may include
# them. A source file outside every known folder fails the check, so that a
# new folder gets its place here first. An angle-bracket include of a name
# the source tree does not hold is a system or library header, not checked.
#
# Every build runs this (cmake/layers.cmake), and so does ctest; STAMP is
# touched when the check passes, so the build runs it again only when a
# source changed.

cmake_minimum_required(VERSION 3.25)

set(exempt tests tools bench demo packaging build cmake docs man scripts)

# The layer of a path relative to the root; "" outside every layer.
function(layer_of path out)
  foreach(pair
      "platform/tty/:platform_tty" "platform/virtual/:platform_virtual" "platform/:platform"
      "setup/program/:program" "setup/:setup" "records/:records" "version/:version"
      "toolkit/:toolkit" "colours/:colours" "schedule/:schedule" "shell/:shell"
      "update/:update" "config/:config")
    string(REPLACE ":" ";" parts "${pair}")
    list(GET parts 0 prefix)
    list(GET parts 1 layer)
    string(FIND "${path}" "${prefix}" at)
    if(at EQUAL 0)
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(base records version)
set(platforms platform ${base})
set(below_screens toolkit ${platforms})
set(allowed_records records)
set(allowed_version version)
set(allowed_platform ${platforms})
set(allowed_platform_tty platform_tty ${platforms})
set(allowed_platform_virtual platform_virtual ${platforms})
set(allowed_toolkit ${below_screens})
set(allowed_colours colours ${below_screens})
set(allowed_schedule schedule ${below_screens})
set(allowed_shell shell ${below_screens})
set(allowed_setup setup colours schedule shell ${below_screens})
set(allowed_program program setup colours schedule shell ${below_screens} platform_tty
    platform_virtual)
set(allowed_update update ${base})
set(allowed_config config ${base})
# Single headers a layer may use without the rest of theirs.
set(allowed_files_config platform/dos_view.h)
# The table of fixed terminal sequences includes nothing of the project and
# needs no library: varn-update's few console bytes come from it.
set(allowed_files_update platform/tty/control_sequences.h)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(failures "")
set(checked 0)
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" top "${source}")
  if(top IN_LIST exempt OR top MATCHES "^build" OR top MATCHES "^\\.")
    continue()
  endif()
  if(BINARY_DIR AND "${SOURCE_DIR}/${source}" MATCHES "^${BINARY_DIR}/")
    continue()
  endif()
  layer_of("${source}" from)
  if(from STREQUAL "")
    string(APPEND failures "${source}: in no layer\n")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  get_filename_component(dir "${source}" DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*" "\\1;\\2" parts
                         "${line}")
    list(GET parts 0 quote)
    list(GET parts 1 target)
    if(quote STREQUAL "<")
      if(NOT EXISTS ${SOURCE_DIR}/${target} OR IS_DIRECTORY ${SOURCE_DIR}/${target})
        continue()
      endif()
    elseif(EXISTS ${SOURCE_DIR}/${dir}/${target} AND NOT target MATCHES "/")
      # A quoted name without a folder is the including file's neighbour.
      set(target "${dir}/${target}")
    endif()
    if(target IN_LIST allowed_files_${from})
      continue()
    endif()
    layer_of("${target}" to)
    if(to STREQUAL "" OR NOT to IN_LIST allowed_${from})
      if(to STREQUAL "")
        set(to "no layer")
      endif()
      string(APPEND failures "${source}: includes ${target} (${from} may not use ${to})\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes that run up the layers:\n${failures}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
message(STATUS "includes checked in ${checked} files")
