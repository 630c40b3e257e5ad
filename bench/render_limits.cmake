zelto_add_benchmark(render_limits ${CMAKE_CURRENT_LIST_DIR}/render_limits_bench.cpp IN render_areas DEPS zelto_render)
