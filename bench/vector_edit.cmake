zelto_add_benchmark(vector_edit ${CMAKE_CURRENT_LIST_DIR}/vector_edit_bench.cpp IN engine_areas DEPS zelto_engine)
