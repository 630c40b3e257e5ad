zelto_add_benchmark(render_effects ${CMAKE_CURRENT_LIST_DIR}/render_effects_bench.cpp IN render_areas DEPS zelto_render)
