# test_tty: the key decoder, the screen writer read back through libvterm,
# and the whole backend in a pseudo-terminal around tty_key_echo.
varn_test_dir(tty OWN_PCH varn_real_terminal PkgConfig::VTERM util)
add_executable(tty_key_echo ${CMAKE_CURRENT_LIST_DIR}/echo/key_echo.cpp)
target_link_libraries(tty_key_echo PRIVATE varn_real_terminal)
set_target_properties(tty_key_echo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_tty tty_key_echo)
