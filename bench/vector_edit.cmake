zelto_add_benchmark(vector_edit ${CMAKE_CURRENT_LIST_DIR}/vector_edit_bench.cpp DEPS zelto_engine)
