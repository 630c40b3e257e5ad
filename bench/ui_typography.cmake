zelto_add_benchmark(ui_typography ${CMAKE_CURRENT_LIST_DIR}/ui_typography_bench.cpp IN ui_areas DEPS zelto_ui)
