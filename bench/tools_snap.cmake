zelto_add_benchmark(tools_snap ${CMAKE_CURRENT_LIST_DIR}/tools_snap_bench.cpp DEPS zelto_engine)
