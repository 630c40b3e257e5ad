zelto_add_benchmark(ui_typography ${CMAKE_CURRENT_LIST_DIR}/ui_typography_bench.cpp DEPS zelto_ui)
