zelto_add_benchmark(ui_dev ${CMAKE_CURRENT_LIST_DIR}/ui_dev_bench.cpp IN ui_areas DEPS zelto_ui)
