zelto_add_benchmark(props ${CMAKE_CURRENT_LIST_DIR}/props_bench.cpp IN engine_areas DEPS zelto_engine)
