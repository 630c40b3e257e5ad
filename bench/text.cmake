zelto_add_benchmark(text ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp DEPS zelto_text)
