zelto_add_benchmark(ui_colorpicker ${CMAKE_CURRENT_LIST_DIR}/ui_colorpicker_bench.cpp DEPS zelto_ui)
