zelto_add_benchmark(library ${CMAKE_CURRENT_LIST_DIR}/library_bench.cpp IN engine_areas DEPS zelto_engine)
# Publishing and the read-only guard are measured beside the commands, so their headers are read
# from the engine's sources.
target_include_directories(${ZELTO_BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
