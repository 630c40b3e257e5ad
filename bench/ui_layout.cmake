zelto_add_benchmark(ui_layout ${CMAKE_CURRENT_LIST_DIR}/ui_layout_bench.cpp IN ui_areas DEPS zelto_ui)
