zelto_add_benchmark(ui_assets ${CMAKE_CURRENT_LIST_DIR}/ui_assets_bench.cpp IN ui_areas DEPS zelto_ui)
