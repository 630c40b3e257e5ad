zelto_add_benchmark(collab_hub ${CMAKE_CURRENT_LIST_DIR}/collab_hub_bench.cpp IN net_areas DEPS zelto_collab_net)
