zelto_add_benchmark(ui_proto ${CMAKE_CURRENT_LIST_DIR}/ui_proto_bench.cpp DEPS zelto_ui)
