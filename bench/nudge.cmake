zelto_add_benchmark(nudge ${CMAKE_CURRENT_LIST_DIR}/nudge_bench.cpp DEPS zelto_engine)
# The nudge is measured on the engine's own transform step, read from its sources.
target_include_directories(bench_nudge PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
