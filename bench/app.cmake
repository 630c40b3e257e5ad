zelto_add_benchmark(app ${CMAKE_CURRENT_LIST_DIR}/app_bench.cpp IN app_areas DEPS zelto_app zelto_testkit)
# The benchmark starts the real program (offscreen, no display needed).
zelto_test_paths(${ZELTO_BENCH_TARGET} ZELTO_APP_PATH "$<TARGET_FILE:zelto>")
add_dependencies(${ZELTO_BENCH_TARGET} zelto)
