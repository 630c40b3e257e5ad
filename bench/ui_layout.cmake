zelto_add_benchmark(ui_layout ${CMAKE_CURRENT_LIST_DIR}/ui_layout_bench.cpp DEPS zelto_ui)
