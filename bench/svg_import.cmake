zelto_add_benchmark(svg_import ${CMAKE_CURRENT_LIST_DIR}/svg_import_bench.cpp DEPS zelto_render ZLIB::ZLIB)
