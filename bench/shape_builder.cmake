zelto_add_benchmark(shape_builder ${CMAKE_CURRENT_LIST_DIR}/shape_builder_bench.cpp IN engine_areas DEPS zelto_engine)
