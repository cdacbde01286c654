# cmake -DGIT=... -DSOURCE_DIR=... -DOUTPUT=... -P vcs_id.cmake
# Writes OUTPUT, defining version::BuildVcsId(), from `git describe` of
# SOURCE_DIR; the id is empty when SOURCE_DIR is not the top of a git
# checkout (a source tarball unpacked inside some other repository included).
# OUTPUT is rewritten only when its content changes.
set(id "")
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE top RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(status EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(top STREQUAL source)
      execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} describe --always --dirty
        OUTPUT_VARIABLE described RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
      if(status EQUAL 0 AND described MATCHES "^[-A-Za-z0-9._+]+$")
        set(id "${described}")
      endif()
    endif()
  endif()
endif()
file(WRITE ${OUTPUT}.new
  "// Written by the build (cmake/vcs_id.cmake).\n"
  "#include \"version/vcs_id.h\"\n\n"
  "const char* version::BuildVcsId() { return \"${id}\"; }\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
