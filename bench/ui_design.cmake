zelto_add_benchmark(ui_design ${CMAKE_CURRENT_LIST_DIR}/ui_design_bench.cpp IN ui_areas DEPS zelto_ui)
