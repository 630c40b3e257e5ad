zelto_add_benchmark(store_fields ${CMAKE_CURRENT_LIST_DIR}/store_fields_bench.cpp IN codec_areas DEPS zelto_codec)
