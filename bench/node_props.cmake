zelto_add_benchmark(node_props ${CMAKE_CURRENT_LIST_DIR}/node_props_bench.cpp IN engine_areas DEPS zelto_engine)
