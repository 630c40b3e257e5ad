zelto_add_benchmark(server ${CMAKE_CURRENT_LIST_DIR}/server_bench.cpp IN net_areas DEPS zelto_server zelto_collab_net)
# Joins over real sockets speak WebSocket byte for byte with the tests' frame writer.
target_sources(bench_net_areas PRIVATE ${CMAKE_CURRENT_LIST_DIR}/server_joins_bench.cpp)
target_link_libraries(bench_net_areas PRIVATE zelto_testkit)
