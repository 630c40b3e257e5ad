zelto_add_benchmark(json_read ${CMAKE_CURRENT_LIST_DIR}/json_read_bench.cpp IN codec_areas DEPS zelto_codec fmt::fmt)
