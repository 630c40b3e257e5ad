# The fixed scenes of bench/data and the plain-Cairo baseline that draws them, shared by the renderer benchmarks.
add_library(zelto_bench_scenes STATIC ${CMAKE_CURRENT_LIST_DIR}/shapes10k.cpp ${CMAKE_CURRENT_LIST_DIR}/cairo_baseline.cpp)
target_include_directories(zelto_bench_scenes PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zelto_bench_scenes PUBLIC zelto_document zelto_base PRIVATE PkgConfig::CAIRO TBB::tbb)
zelto_test_paths(zelto_bench_scenes ZELTO_BENCH_DATA_DIR "${PROJECT_SOURCE_DIR}/bench/data")
