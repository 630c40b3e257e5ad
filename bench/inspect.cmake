zelto_add_benchmark(inspect ${CMAKE_CURRENT_LIST_DIR}/inspect_bench.cpp IN engine_areas DEPS zelto_engine)
