zelto_add_benchmark(branches ${CMAKE_CURRENT_LIST_DIR}/branches_bench.cpp IN engine_areas DEPS zelto_engine zelto_format)
