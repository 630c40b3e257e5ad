zelto_add_benchmark(json_text ${CMAKE_CURRENT_LIST_DIR}/json_text_bench.cpp IN codec_areas DEPS zelto_codec)
