zelto_add_benchmark(ui_pixmap ${CMAKE_CURRENT_LIST_DIR}/ui_pixmap_bench.cpp IN ui_areas DEPS zelto_ui)
zelto_add_benchmark(ui_frame ${CMAKE_CURRENT_LIST_DIR}/ui_frame_bench.cpp IN ui_areas DEPS zelto_ui)
zelto_add_benchmark(ui_text ${CMAKE_CURRENT_LIST_DIR}/ui_text_bench.cpp IN ui_areas DEPS zelto_ui)
