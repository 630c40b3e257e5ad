zelto_add_benchmark(render ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp IN render_areas DEPS zelto_render zelto_bench_scenes TBB::tbb)
