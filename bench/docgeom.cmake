zelto_add_benchmark(docgeom ${CMAKE_CURRENT_LIST_DIR}/docgeom_bench.cpp DEPS zelto_document)
