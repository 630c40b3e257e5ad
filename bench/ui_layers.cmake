zelto_add_benchmark(ui_layers ${CMAKE_CURRENT_LIST_DIR}/ui_layers_bench.cpp DEPS zelto_ui)
