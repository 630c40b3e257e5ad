zelto_add_benchmark(render_export ${CMAKE_CURRENT_LIST_DIR}/render_export_bench.cpp IN render_areas DEPS zelto_render zelto_bench_scenes TBB::tbb)
