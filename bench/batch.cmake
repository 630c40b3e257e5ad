zelto_add_benchmark(batch ${CMAKE_CURRENT_LIST_DIR}/batch_bench.cpp DEPS zelto_engine zelto_format)
