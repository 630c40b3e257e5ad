zelto_add_benchmark(ui_canvas ${CMAKE_CURRENT_LIST_DIR}/ui_canvas_bench.cpp DEPS zelto_ui)
