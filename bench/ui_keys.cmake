zelto_add_benchmark(ui_keys ${CMAKE_CURRENT_LIST_DIR}/ui_keys_bench.cpp IN ui_areas DEPS zelto_ui)
