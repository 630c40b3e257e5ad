zelto_add_benchmark(versions ${CMAKE_CURRENT_LIST_DIR}/versions_bench.cpp IN engine_areas DEPS zelto_engine)
