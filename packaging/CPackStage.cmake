# Run by CPack on the staged package tree, before the package is made.
file(GLOB_RECURSE licences ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/varn/LICENSE)
file(GLOB programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*)

# The package carries the licence as /usr/share/doc/varn/copyright; the plain
# copy of an install tree is not packaged twice.
if(licences)
  file(REMOVE ${licences})
endif()

# CPack strips the programs; the compilers' notes go too, as Debian's own
# packaging tools do.
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_VARN_STRIP} --remove-section=.comment --remove-section=.note
                          ${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_VARN_STRIP} failed on ${program}")
  endif()
endforeach()
