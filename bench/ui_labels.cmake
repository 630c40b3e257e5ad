zelto_add_benchmark(ui_labels ${CMAKE_CURRENT_LIST_DIR}/ui_labels_bench.cpp DEPS zelto_ui)
