# The cluster's scaling and failover from outside (PostgreSQL, several server processes, the proxy): not
# among the benchmarks CI runs once, as a run takes minutes; run by hand (see the source).
add_executable(bench_server_cluster ${CMAKE_CURRENT_LIST_DIR}/server_cluster_bench.cpp)
target_link_libraries(bench_server_cluster PRIVATE zelto_server zelto_collab_net zelto_testkit fmt::fmt OpenSSL::SSL OpenSSL::Crypto)
target_include_directories(bench_server_cluster PRIVATE ${PROJECT_SOURCE_DIR}/server/tests)
zelto_test_paths(bench_server_cluster ZELTO_SERVER_PATH "$<TARGET_FILE:zelto-server>")
add_dependencies(bench_server_cluster zelto-server)
# Its options: --help and the refusals, in a moment and without starting anything.
add_test(NAME bench_server_cluster_options
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/server_cluster_options_test.sh $<TARGET_FILE:bench_server_cluster>)
