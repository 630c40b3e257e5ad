zelto_add_benchmark(text_edit ${CMAKE_CURRENT_LIST_DIR}/text_edit_bench.cpp IN engine_areas DEPS zelto_engine)
