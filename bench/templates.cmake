zelto_add_benchmark(templates ${CMAKE_CURRENT_LIST_DIR}/templates_bench.cpp DEPS zelto_engine)
# The kit's headers live with the engine's sources.
target_include_directories(bench_templates PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
