zelto_add_benchmark(app ${CMAKE_CURRENT_LIST_DIR}/app_bench.cpp DEPS zelto_app zelto_testkit)
# The benchmark starts the real program (offscreen, no display needed).
zelto_test_paths(bench_app ZELTO_APP_PATH "$<TARGET_FILE:zelto>")
add_dependencies(bench_app zelto)
