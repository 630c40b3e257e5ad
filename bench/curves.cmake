zelto_add_benchmark(curves ${CMAKE_CURRENT_LIST_DIR}/curves_bench.cpp IN curves_areas DEPS zelto_curves)
