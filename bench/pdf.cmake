zelto_add_benchmark(pdf ${CMAKE_CURRENT_LIST_DIR}/pdf_bench.cpp DEPS zelto_pdf zelto_render zelto_text zelto_bench_scenes)
