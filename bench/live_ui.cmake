zelto_add_benchmark(live_ui ${CMAKE_CURRENT_LIST_DIR}/live_ui_bench.cpp IN ui_areas DEPS zelto_ui)
