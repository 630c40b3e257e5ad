zelto_add_benchmark(stroke ${CMAKE_CURRENT_LIST_DIR}/stroke_bench.cpp IN curves_areas DEPS zelto_curves)
