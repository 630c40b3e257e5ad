zelto_add_benchmark(edit ${CMAKE_CURRENT_LIST_DIR}/edit_bench.cpp DEPS zelto_engine)
