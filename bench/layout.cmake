zelto_add_benchmark(layout ${CMAKE_CURRENT_LIST_DIR}/layout_bench.cpp IN document_areas DEPS zelto_layout)
