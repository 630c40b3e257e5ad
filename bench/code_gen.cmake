zelto_add_benchmark(code_gen ${CMAKE_CURRENT_LIST_DIR}/code_gen_bench.cpp IN engine_areas DEPS zelto_engine)
