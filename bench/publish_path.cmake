# Publishing as the user waits, from outside: zelto-run publishing a file to a real zelto-server until the
# file is live, beside saving it in the same runner.
zelto_add_benchmark(publish_path ${CMAKE_CURRENT_LIST_DIR}/publish_path_bench.cpp DEPS zelto_format zelto_collab_net zelto_testkit)
target_include_directories(bench_publish_path PRIVATE ${PROJECT_SOURCE_DIR}/server/tests)
zelto_test_paths(bench_publish_path ZELTO_SERVER_PATH "$<TARGET_FILE:zelto-server>" ZELTO_RUN_PATH "$<TARGET_FILE:zelto-run>")
add_dependencies(bench_publish_path zelto-server zelto-run)
