zelto_add_benchmark(save_export ${CMAKE_CURRENT_LIST_DIR}/save_export_bench.cpp IN engine_areas DEPS zelto_engine zelto_format)
