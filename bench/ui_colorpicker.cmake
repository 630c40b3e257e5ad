zelto_add_benchmark(ui_colorpicker ${CMAKE_CURRENT_LIST_DIR}/ui_colorpicker_bench.cpp IN ui_areas DEPS zelto_ui zelto_render zelto_bench_scenes)
