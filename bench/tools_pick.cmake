zelto_add_benchmark(tools_pick ${CMAKE_CURRENT_LIST_DIR}/tools_pick_bench.cpp IN engine_areas DEPS zelto_engine)
