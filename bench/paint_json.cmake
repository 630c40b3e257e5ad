zelto_add_benchmark(paint_json ${CMAKE_CURRENT_LIST_DIR}/paint_json_bench.cpp IN codec_areas DEPS zelto_codec fmt::fmt)
