zelto_add_benchmark(ui_labels ${CMAKE_CURRENT_LIST_DIR}/ui_labels_bench.cpp IN ui_areas DEPS zelto_ui)
