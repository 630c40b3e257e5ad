zelto_add_benchmark(server_memory ${CMAKE_CURRENT_LIST_DIR}/server_memory_bench.cpp DEPS zelto_server zelto_collab_net zelto_testkit)
# The program whose resident memory BM_ServerProcessMemory follows.
if(TARGET zelto-server)
  target_compile_definitions(bench_server_memory PRIVATE ZELTO_SERVER_PATH="$<TARGET_FILE:zelto-server>")
  add_dependencies(bench_server_memory zelto-server)
endif()
# Sessions driven as the server drives them, with the server tests' helper.
target_include_directories(${ZELTO_BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/server/tests)
