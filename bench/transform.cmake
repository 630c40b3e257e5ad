zelto_add_benchmark(transform ${CMAKE_CURRENT_LIST_DIR}/transform_bench.cpp IN engine_areas DEPS zelto_engine)
