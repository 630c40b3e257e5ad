zelto_add_benchmark(ui_overlay ${CMAKE_CURRENT_LIST_DIR}/ui_overlay_bench.cpp IN ui_areas DEPS zelto_ui)
