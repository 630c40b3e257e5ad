zelto_add_benchmark(ui_proto ${CMAKE_CURRENT_LIST_DIR}/ui_proto_bench.cpp IN ui_areas DEPS zelto_ui)
