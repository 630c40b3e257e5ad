zelto_add_benchmark(export_jobs ${CMAKE_CURRENT_LIST_DIR}/export_jobs_bench.cpp IN engine_areas DEPS zelto_engine)
# The job list is a step of the export commands, declared beside them.
target_include_directories(${ZELTO_BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
