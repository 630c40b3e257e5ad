zelto_add_benchmark(ui_layers ${CMAKE_CURRENT_LIST_DIR}/ui_layers_bench.cpp IN ui_areas DEPS zelto_ui)
