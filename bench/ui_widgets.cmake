zelto_add_benchmark(ui_widgets ${CMAKE_CURRENT_LIST_DIR}/ui_widgets_bench.cpp IN ui_areas DEPS zelto_ui)
