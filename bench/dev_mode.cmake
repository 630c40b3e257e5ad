zelto_add_benchmark(dev_mode ${CMAKE_CURRENT_LIST_DIR}/dev_mode_bench.cpp IN engine_areas DEPS zelto_engine)
