zelto_add_benchmark(live_presence ${CMAKE_CURRENT_LIST_DIR}/live_presence_bench.cpp IN app_areas DEPS zelto_base zelto_testkit)
# Both programs are the real one (offscreen, no display needed).
zelto_test_paths(${ZELTO_BENCH_TARGET} ZELTO_APP_PATH "$<TARGET_FILE:zelto>")
add_dependencies(${ZELTO_BENCH_TARGET} zelto)
