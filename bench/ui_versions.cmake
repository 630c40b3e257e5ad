zelto_add_benchmark(ui_versions ${CMAKE_CURRENT_LIST_DIR}/ui_versions_bench.cpp IN ui_areas DEPS zelto_ui)
