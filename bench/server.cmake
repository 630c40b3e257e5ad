zelto_add_benchmark(server ${CMAKE_CURRENT_LIST_DIR}/server_bench.cpp IN net_areas DEPS zelto_server zelto_collab_net)
