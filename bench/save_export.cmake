zelto_add_benchmark(save_export ${CMAKE_CURRENT_LIST_DIR}/save_export_bench.cpp DEPS zelto_engine zelto_format)
