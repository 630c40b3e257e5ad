zelto_add_benchmark(control ${CMAKE_CURRENT_LIST_DIR}/control_bench.cpp IN app_areas DEPS zelto_app)
target_include_directories(${ZELTO_BENCH_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/apps/zelto/src)
