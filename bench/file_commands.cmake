zelto_add_benchmark(file_commands ${CMAKE_CURRENT_LIST_DIR}/file_commands_bench.cpp DEPS zelto_engine)
