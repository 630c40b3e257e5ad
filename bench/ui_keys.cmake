zelto_add_benchmark(ui_keys ${CMAKE_CURRENT_LIST_DIR}/ui_keys_bench.cpp DEPS zelto_ui)
