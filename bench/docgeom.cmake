zelto_add_benchmark(docgeom ${CMAKE_CURRENT_LIST_DIR}/docgeom_bench.cpp IN document_areas DEPS zelto_document)
