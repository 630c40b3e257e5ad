zelto_add_benchmark(collab_net ${CMAKE_CURRENT_LIST_DIR}/collab_net_bench.cpp DEPS zelto_collab_net zelto_net)
# The secure transfer's server (the network library's serving side) uses the tests' certificate maker.
target_sources(bench_collab_net PRIVATE ${PROJECT_SOURCE_DIR}/collab-net/tests/tls_test_certs.cpp)
target_include_directories(bench_collab_net PRIVATE ${PROJECT_SOURCE_DIR}/collab-net/tests)
target_link_libraries(bench_collab_net PRIVATE zelto_testkit OpenSSL::SSL OpenSSL::Crypto)
# The guest's and the link's benchmarks run in the same program.
target_sources(bench_collab_net PRIVATE ${CMAKE_CURRENT_LIST_DIR}/collab_net_guest_bench.cpp)
