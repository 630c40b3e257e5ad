zelto_add_benchmark(transform ${CMAKE_CURRENT_LIST_DIR}/transform_bench.cpp DEPS zelto_engine)
