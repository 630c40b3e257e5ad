zelto_add_benchmark(view ${CMAKE_CURRENT_LIST_DIR}/view_bench.cpp IN engine_areas DEPS zelto_engine)
