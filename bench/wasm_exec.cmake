zelto_add_benchmark(wasm_exec ${CMAKE_CURRENT_LIST_DIR}/wasm_exec_bench.cpp IN codec_areas DEPS zelto_plugin)
