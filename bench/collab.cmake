zelto_add_benchmark(collab ${CMAKE_CURRENT_LIST_DIR}/collab_bench.cpp IN net_areas DEPS zelto_collab)
