zelto_add_benchmark(live ${CMAKE_CURRENT_LIST_DIR}/live_bench.cpp DEPS zelto_engine zelto_collab)
# The network step and the status are measured beside a recording link, read from the engine's sources.
target_include_directories(bench_live PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
