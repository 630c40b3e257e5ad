zelto_add_benchmark(plugin_widget ${CMAKE_CURRENT_LIST_DIR}/plugin_widget_bench.cpp IN engine_areas DEPS zelto_engine zelto_base fmt::fmt)
