zelto_add_benchmark(selection_press ${CMAKE_CURRENT_LIST_DIR}/selection_press_bench.cpp IN engine_areas DEPS zelto_engine)
