zelto_add_benchmark(ui_comments ${CMAKE_CURRENT_LIST_DIR}/ui_comments_bench.cpp DEPS zelto_ui)
