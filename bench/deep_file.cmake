zelto_add_benchmark(deep_file ${CMAKE_CURRENT_LIST_DIR}/deep_file_bench.cpp IN engine_areas DEPS zelto_engine zelto_format)
