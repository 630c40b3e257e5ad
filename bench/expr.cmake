zelto_add_benchmark(expr ${CMAKE_CURRENT_LIST_DIR}/expr_bench.cpp DEPS zelto_document)
