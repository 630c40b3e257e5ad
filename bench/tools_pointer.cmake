zelto_add_benchmark(tools_pointer ${CMAKE_CURRENT_LIST_DIR}/tools_pointer_bench.cpp IN engine_areas DEPS zelto_engine)
