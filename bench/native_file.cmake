zelto_add_benchmark(native_file ${CMAKE_CURRENT_LIST_DIR}/native_file_bench.cpp DEPS zelto_format)
