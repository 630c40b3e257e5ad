zelto_add_benchmark(deep_file ${CMAKE_CURRENT_LIST_DIR}/deep_file_bench.cpp DEPS zelto_engine zelto_format)
