zelto_add_benchmark(ui_versions ${CMAKE_CURRENT_LIST_DIR}/ui_versions_bench.cpp DEPS zelto_ui)
