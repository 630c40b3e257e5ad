zelto_add_benchmark(styles ${CMAKE_CURRENT_LIST_DIR}/styles_bench.cpp DEPS zelto_engine)
