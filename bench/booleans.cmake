zelto_add_benchmark(booleans ${CMAKE_CURRENT_LIST_DIR}/booleans_bench.cpp IN curves_areas DEPS zelto_curves)
