zelto_add_benchmark(arrange ${CMAKE_CURRENT_LIST_DIR}/arrange_bench.cpp DEPS zelto_engine)
