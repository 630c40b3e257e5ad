zelto_add_benchmark(doc_records ${CMAKE_CURRENT_LIST_DIR}/doc_records_bench.cpp DEPS zelto_document)
