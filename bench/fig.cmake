zelto_add_benchmark(fig ${CMAKE_CURRENT_LIST_DIR}/fig_bench.cpp IN codec_areas DEPS zelto_format)
