zelto_add_benchmark(proto_comments ${CMAKE_CURRENT_LIST_DIR}/proto_comments_bench.cpp IN engine_areas DEPS zelto_engine)
