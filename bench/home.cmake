zelto_add_benchmark(home ${CMAKE_CURRENT_LIST_DIR}/home_bench.cpp IN ui_areas DEPS zelto_ui)
