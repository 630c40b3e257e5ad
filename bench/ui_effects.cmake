zelto_add_benchmark(ui_effects ${CMAKE_CURRENT_LIST_DIR}/ui_effects_bench.cpp IN ui_areas DEPS zelto_ui)
