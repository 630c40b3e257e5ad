zelto_add_benchmark(collab ${CMAKE_CURRENT_LIST_DIR}/collab_bench.cpp DEPS zelto_collab)
