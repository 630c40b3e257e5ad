zelto_add_benchmark(live ${CMAKE_CURRENT_LIST_DIR}/live_bench.cpp IN engine_areas DEPS zelto_engine zelto_collab)
# The network step and the status are measured beside a recording link, read from the engine's sources.
target_include_directories(${ZELTO_BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
