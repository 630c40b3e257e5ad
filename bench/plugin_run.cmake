zelto_add_benchmark(plugin_run ${CMAKE_CURRENT_LIST_DIR}/plugin_run_bench.cpp DEPS zelto_engine zelto_base fmt::fmt)
