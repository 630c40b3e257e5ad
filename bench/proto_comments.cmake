zelto_add_benchmark(proto_comments ${CMAKE_CURRENT_LIST_DIR}/proto_comments_bench.cpp DEPS zelto_engine)
