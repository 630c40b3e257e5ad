zelto_add_benchmark(rest_import ${CMAKE_CURRENT_LIST_DIR}/rest_import_bench.cpp DEPS zelto_format zelto_codec)
