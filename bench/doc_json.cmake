zelto_add_benchmark(doc_json ${CMAKE_CURRENT_LIST_DIR}/doc_json_bench.cpp IN codec_areas DEPS zelto_codec)
