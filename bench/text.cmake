zelto_add_benchmark(text ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp IN document_areas DEPS zelto_text)
