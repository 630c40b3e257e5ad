zelto_add_benchmark(variables ${CMAKE_CURRENT_LIST_DIR}/variables_bench.cpp IN engine_areas DEPS zelto_engine)
