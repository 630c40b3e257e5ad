zelto_add_benchmark(ui_present ${CMAKE_CURRENT_LIST_DIR}/ui_present_bench.cpp IN ui_areas DEPS zelto_ui)
