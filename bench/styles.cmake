zelto_add_benchmark(styles ${CMAKE_CURRENT_LIST_DIR}/styles_bench.cpp IN engine_areas DEPS zelto_engine)
