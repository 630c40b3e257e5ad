zelto_add_benchmark(ui_comments ${CMAKE_CURRENT_LIST_DIR}/ui_comments_bench.cpp IN ui_areas DEPS zelto_ui)
