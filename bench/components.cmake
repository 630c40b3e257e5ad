zelto_add_benchmark(components ${CMAKE_CURRENT_LIST_DIR}/components_bench.cpp IN engine_areas DEPS zelto_engine)
