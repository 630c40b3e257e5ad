zelto_add_benchmark(vector_pointer ${CMAKE_CURRENT_LIST_DIR}/vector_pointer_bench.cpp IN engine_areas DEPS zelto_engine)
