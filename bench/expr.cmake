zelto_add_benchmark(expr ${CMAKE_CURRENT_LIST_DIR}/expr_bench.cpp IN document_areas DEPS zelto_document)
