zelto_add_benchmark(ui_assets_libraries ${CMAKE_CURRENT_LIST_DIR}/ui_assets_libraries_bench.cpp IN ui_areas DEPS zelto_ui)
