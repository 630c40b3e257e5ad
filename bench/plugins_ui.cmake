zelto_add_benchmark(plugins_window ${CMAKE_CURRENT_LIST_DIR}/plugins_window_bench.cpp DEPS zelto_ui)
