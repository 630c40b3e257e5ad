zelto_add_benchmark(edit ${CMAKE_CURRENT_LIST_DIR}/edit_bench.cpp IN engine_areas DEPS zelto_engine)
