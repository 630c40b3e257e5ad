zelto_add_benchmark(ui_comment_thread ${CMAKE_CURRENT_LIST_DIR}/ui_comment_thread_bench.cpp IN ui_areas DEPS zelto_ui)
