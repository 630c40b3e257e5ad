zelto_add_benchmark(ui_script_mask ${CMAKE_CURRENT_LIST_DIR}/ui_script_mask_bench.cpp IN ui_areas DEPS zelto_ui)
