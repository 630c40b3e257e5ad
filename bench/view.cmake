zelto_add_benchmark(view ${CMAKE_CURRENT_LIST_DIR}/view_bench.cpp DEPS zelto_engine)
