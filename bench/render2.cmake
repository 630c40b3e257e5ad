zelto_add_benchmark(render2 ${CMAKE_CURRENT_LIST_DIR}/render2_bench.cpp IN render_areas DEPS zelto_render zelto_bench_scenes PNG::PNG)
