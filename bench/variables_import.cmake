zelto_add_benchmark(variables_import ${CMAKE_CURRENT_LIST_DIR}/variables_import_bench.cpp IN engine_areas DEPS zelto_engine)
