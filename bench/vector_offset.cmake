zelto_add_benchmark(vector_offset ${CMAKE_CURRENT_LIST_DIR}/vector_offset_bench.cpp IN engine_areas DEPS zelto_engine)
