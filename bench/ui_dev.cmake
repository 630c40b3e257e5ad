zelto_add_benchmark(ui_dev ${CMAKE_CURRENT_LIST_DIR}/ui_dev_bench.cpp DEPS zelto_ui)
