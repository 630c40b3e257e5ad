zelto_add_benchmark(home ${CMAKE_CURRENT_LIST_DIR}/home_bench.cpp DEPS zelto_ui)
