zelto_add_benchmark(plugins_window ${CMAKE_CURRENT_LIST_DIR}/plugins_window_bench.cpp IN ui_areas DEPS zelto_ui)
# The plugins window is measured beside a recording link, read from the engine's sources.
target_include_directories(${ZELTO_BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
