zelto_add_benchmark(plugin ${CMAKE_CURRENT_LIST_DIR}/plugin_bench.cpp DEPS zelto_plugin zelto_codec)
