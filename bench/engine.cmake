zelto_add_benchmark(engine ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp DEPS zelto_engine)
