zelto_add_benchmark(fig_memory ${CMAKE_CURRENT_LIST_DIR}/fig_memory_bench.cpp DEPS zelto_format)
