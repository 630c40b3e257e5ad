zelto_add_benchmark(plugins_window ${CMAKE_CURRENT_LIST_DIR}/plugins_window_bench.cpp DEPS zelto_ui)
# The plugins window is measured beside a recording link, read from the engine's sources.
target_include_directories(bench_plugins_window PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
