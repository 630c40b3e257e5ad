zelto_add_benchmark(layout ${CMAKE_CURRENT_LIST_DIR}/layout_bench.cpp DEPS zelto_layout)
