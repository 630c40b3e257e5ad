zelto_add_benchmark(svg_export ${CMAKE_CURRENT_LIST_DIR}/svg_export_bench.cpp IN render_areas DEPS zelto_render zelto_bench_scenes)
