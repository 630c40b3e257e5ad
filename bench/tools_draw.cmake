zelto_add_benchmark(tools_draw ${CMAKE_CURRENT_LIST_DIR}/tools_draw_bench.cpp IN engine_areas DEPS zelto_engine)
