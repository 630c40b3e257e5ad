zelto_add_benchmark(svg_export ${CMAKE_CURRENT_LIST_DIR}/svg_export_bench.cpp DEPS zelto_render zelto_bench_scenes)
