zelto_add_benchmark(control_line ${CMAKE_CURRENT_LIST_DIR}/control_line_bench.cpp DEPS zelto_engine)
