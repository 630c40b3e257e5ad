zelto_add_benchmark(ui_assets ${CMAKE_CURRENT_LIST_DIR}/ui_assets_bench.cpp DEPS zelto_ui)
