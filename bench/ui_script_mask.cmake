zelto_add_benchmark(ui_script_mask ${CMAKE_CURRENT_LIST_DIR}/ui_script_mask_bench.cpp DEPS zelto_ui)
