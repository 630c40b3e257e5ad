zelto_add_benchmark(text_memory ${CMAKE_CURRENT_LIST_DIR}/text_memory_bench.cpp DEPS zelto_text)
