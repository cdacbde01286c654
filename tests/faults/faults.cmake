# test_faults: kill -9 in a save loop, full disks, permissions, a second
# VARNCFG and the terminal after every kind of end. The save loop is a
# driver program of its own; the other cases run the built varncfg.
varn_test_dir(faults LABEL faults varn_records varn_toolkit varn_test_pty)
add_executable(fault_save_loop ${CMAKE_CURRENT_LIST_DIR}/driver/save_loop.cpp)
target_link_libraries(fault_save_loop PRIVATE varn_records)
set_target_properties(fault_save_loop PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_faults fault_save_loop varncfg varn_failing_sync)
