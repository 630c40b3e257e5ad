zelto_add_benchmark(plugin_run ${CMAKE_CURRENT_LIST_DIR}/plugin_run_bench.cpp IN engine_areas DEPS zelto_engine zelto_base fmt::fmt)
