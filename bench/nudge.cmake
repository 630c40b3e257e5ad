zelto_add_benchmark(nudge ${CMAKE_CURRENT_LIST_DIR}/nudge_bench.cpp DEPS zelto_engine)
