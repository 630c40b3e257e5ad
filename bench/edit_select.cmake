zelto_add_benchmark(edit_select ${CMAKE_CURRENT_LIST_DIR}/edit_select_bench.cpp IN engine_areas DEPS zelto_engine)
