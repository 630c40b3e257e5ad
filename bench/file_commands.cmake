zelto_add_benchmark(file_commands ${CMAKE_CURRENT_LIST_DIR}/file_commands_bench.cpp IN engine_areas DEPS zelto_engine)
