zelto_add_benchmark(booleans ${CMAKE_CURRENT_LIST_DIR}/booleans_bench.cpp DEPS zelto_curves)
