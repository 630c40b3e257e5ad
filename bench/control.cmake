zelto_add_benchmark(control ${CMAKE_CURRENT_LIST_DIR}/control_bench.cpp DEPS zelto_app)
target_include_directories(bench_control PRIVATE ${CMAKE_SOURCE_DIR}/apps/zelto/src)
