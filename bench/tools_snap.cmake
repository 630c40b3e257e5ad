zelto_add_benchmark(tools_snap ${CMAKE_CURRENT_LIST_DIR}/tools_snap_bench.cpp IN engine_areas DEPS zelto_engine)
