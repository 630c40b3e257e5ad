zelto_add_benchmark(codec ${CMAKE_CURRENT_LIST_DIR}/codec_bench.cpp IN codec_areas DEPS zelto_codec)
