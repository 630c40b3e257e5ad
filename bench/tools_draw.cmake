zelto_add_benchmark(tools_draw ${CMAKE_CURRENT_LIST_DIR}/tools_draw_bench.cpp DEPS zelto_engine)
