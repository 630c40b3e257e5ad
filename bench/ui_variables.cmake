zelto_add_benchmark(ui_variables ${CMAKE_CURRENT_LIST_DIR}/ui_variables_bench.cpp IN ui_areas DEPS zelto_ui)
