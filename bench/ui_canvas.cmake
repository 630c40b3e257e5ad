zelto_add_benchmark(ui_canvas ${CMAKE_CURRENT_LIST_DIR}/ui_canvas_bench.cpp IN ui_areas DEPS zelto_ui)
