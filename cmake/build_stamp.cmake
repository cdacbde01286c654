# cmake -DINPUTS=... -DOUTPUT=... -P build_stamp.cmake
# Writes OUTPUT, defining version::BuildDate() and version::BuildTime().
#
# When SOURCE_DATE_EPOCH is set the stamp is that moment in UTC, so a package
# built twice from the same sources has the same bytes. Otherwise it is the
# local time of the build, renewed only when a file in one of the folders
# listed in INPUTS (the programs' own sources) is newer than OUTPUT: a build
# that changes nothing leaves the programs as they are.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(zone UTC)
else()
  set(zone "")
  set(stale TRUE)
  if(EXISTS ${OUTPUT} AND EXISTS ${INPUTS})
    set(stale FALSE)
    file(STRINGS ${INPUTS} folders)
    foreach(folder IN LISTS folders)
      file(GLOB files ${folder}/*.cpp ${folder}/*.h ${folder}/CMakeLists.txt)
      foreach(file IN LISTS files)
        if(${file} IS_NEWER_THAN ${OUTPUT})
          set(stale TRUE)
          break()
        endif()
      endforeach()
      if(stale)
        break()
      endif()
    endforeach()
  endif()
  if(NOT stale)
    return()
  endif()
endif()

# string(TIMESTAMP) itself takes SOURCE_DATE_EPOCH when it is set.
string(TIMESTAMP month "%m" ${zone})
string(TIMESTAMP day "%d" ${zone})
string(TIMESTAMP year "%Y" ${zone})
string(TIMESTAMP time "%H:%M:%S" ${zone})
# The month in English whatever the locale; the day padded with a blank.
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
string(REGEX REPLACE "^0" "" month "${month}")
math(EXPR index "${month} - 1")
list(GET months ${index} month)
string(REGEX REPLACE "^0" " " day "${day}")

file(WRITE ${OUTPUT}.new
  "// Written by the build (cmake/build_stamp.cmake).\n"
  "#include \"version/build_stamp.h\"\n\n"
  "const char* version::BuildDate() { return \"${month} ${day} ${year}\"; }\n\n"
  "const char* version::BuildTime() { return \"${time}\"; }\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
