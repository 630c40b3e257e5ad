zelto_add_benchmark(nudge ${CMAKE_CURRENT_LIST_DIR}/nudge_bench.cpp IN engine_areas DEPS zelto_engine)
# The nudge is measured on the engine's own transform step, read from its sources.
target_include_directories(${ZELTO_BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
