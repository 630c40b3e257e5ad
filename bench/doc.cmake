zelto_add_benchmark(doc ${CMAKE_CURRENT_LIST_DIR}/doc_bench.cpp DEPS zelto_document)
