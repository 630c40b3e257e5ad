zelto_add_benchmark(collab_net ${CMAKE_CURRENT_LIST_DIR}/collab_net_bench.cpp DEPS zelto_collab_net)
