zelto_add_benchmark(ui_comment_thread ${CMAKE_CURRENT_LIST_DIR}/ui_comment_thread_bench.cpp DEPS zelto_ui)
