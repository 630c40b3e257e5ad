zelto_add_benchmark(ui_annotations ${CMAKE_CURRENT_LIST_DIR}/ui_annotations_bench.cpp IN ui_areas DEPS zelto_ui)
