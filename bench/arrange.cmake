zelto_add_benchmark(arrange ${CMAKE_CURRENT_LIST_DIR}/arrange_bench.cpp IN engine_areas DEPS zelto_engine)
