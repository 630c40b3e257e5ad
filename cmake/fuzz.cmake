# libFuzzer targets, one per parser of outside input. With -DZELTO_FUZZ=ON and clang they build into their own
# build folder (scripts/fuzz-build.sh), every library of the project then compiled with the fuzzer's coverage
# and the address and undefined-behaviour sanitizers, so findings deep in document or base show too. With
# -DZELTO_FUZZ_CHECK=ON instead, in any build, each links a plain driver that feeds it the files it is given:
# that shows they compile and link against the libraries that build already has, with no second compile of them.
# With -DZELTO_FUZZ_SEEDS=ON (the sanitizer build's default) only the targets that have a seed folder are built,
# with the plain driver, and each gets a test that feeds it its whole folder: a crash, a sanitizer report or a
# leak fails it. A target's seeds are in corpus/<name without _fuzz> beside its source, or in corpus itself
# when that folder holds only files. `ninja zelto_fuzzers` builds them all.
add_custom_target(zelto_fuzzers)
if(NOT ZELTO_FUZZ)
  # Compiled once for every target.
  add_library(zelto_fuzz_driver OBJECT ${PROJECT_SOURCE_DIR}/testkit/fuzz/file_driver.cpp)
endif()

# The seed folder of a fuzz target whose first source is <source>, or nothing.
function(zelto_fuzz_seeds name source out)
  get_filename_component(dir ${source} DIRECTORY)
  string(REGEX REPLACE "_fuzz$" "" short ${name})
  set(${out} "" PARENT_SCOPE)
  if(IS_DIRECTORY ${dir}/corpus/${short})
    set(${out} ${dir}/corpus/${short} PARENT_SCOPE)
  elseif(IS_DIRECTORY ${dir}/corpus)
    file(GLOB entries LIST_DIRECTORIES true ${dir}/corpus/*)
    foreach(e ${entries})
      if(IS_DIRECTORY ${e})
        return()
      endif()
    endforeach()
    set(${out} ${dir}/corpus PARENT_SCOPE)
  endif()
endfunction()

# zelto_add_fuzzer(<name> <sources...> [DEPS targets...] [INCLUDES dirs...])
function(zelto_add_fuzzer name)
  cmake_parse_arguments(A "" "" "DEPS;INCLUDES" ${ARGN})
  list(GET A_UNPARSED_ARGUMENTS 0 first)
  zelto_fuzz_seeds(${name} ${first} seeds)
  if(ZELTO_FUZZ_SEEDS AND NOT ZELTO_FUZZ AND NOT ZELTO_FUZZ_CHECK AND NOT seeds)
    return()
  endif()
  add_executable(${name} ${A_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${A_INCLUDES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  if(ZELTO_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE zelto_fuzz_driver)
    if(seeds)
      # The folder, not its files: a seed added later is fed without configuring again.
      add_test(NAME fuzz_seeds_${name} COMMAND ${name} ${seeds})
    endif()
  endif()
  add_dependencies(zelto_fuzzers ${name})
endfunction()

set(_src ${PROJECT_SOURCE_DIR})
zelto_add_fuzzer(svg_path_fuzz ${_src}/pathops/curves/fuzz/svg_path_fuzz.cpp DEPS zelto_curves)
zelto_add_fuzzer(expr_fuzz ${_src}/document/fuzz/expr_fuzz.cpp DEPS zelto_document INCLUDES ${_src}/document/tests)
zelto_add_fuzzer(codec_fuzz ${_src}/codec/fuzz/codec_fuzz.cpp DEPS zelto_codec INCLUDES ${_src}/codec/tests)
zelto_add_fuzzer(json_reader_fuzz ${_src}/codec/fuzz/json_reader_fuzz.cpp DEPS zelto_codec)
zelto_add_fuzzer(font_load_fuzz ${_src}/text/fuzz/font_load_fuzz.cpp DEPS zelto_text)
zelto_add_fuzzer(image_decode_fuzz ${_src}/render/fuzz/image_decode_fuzz.cpp DEPS zelto_render)
zelto_add_fuzzer(svg_import_fuzz ${_src}/render/fuzz/svg_import_fuzz.cpp DEPS zelto_render)
zelto_add_fuzzer(native_open_fuzz ${_src}/format/fuzz/native_open_fuzz.cpp DEPS zelto_format)
zelto_add_fuzzer(preview_fuzz ${_src}/format/fuzz/preview_fuzz.cpp DEPS zelto_format)
zelto_add_fuzzer(library_package_fuzz ${_src}/format/fuzz/library_package_fuzz.cpp DEPS zelto_format)
zelto_add_fuzzer(document_json_fuzz ${_src}/format/fuzz/document_json_fuzz.cpp DEPS zelto_format)
zelto_add_fuzzer(fig_container_fuzz ${_src}/format/fuzz/fig_container_fuzz.cpp DEPS zelto_format)
zelto_add_fuzzer(kiwi_decode_fuzz ${_src}/format/fuzz/kiwi_decode_fuzz.cpp DEPS zelto_format)
zelto_add_fuzzer(rest_import_fuzz ${_src}/format/fuzz/rest_import_fuzz.cpp DEPS zelto_format)
zelto_add_fuzzer(fig_path_blob_fuzz ${_src}/format/fuzz/fig_path_blob_fuzz.cpp DEPS zelto_format)
zelto_add_fuzzer(fig_network_blob_fuzz ${_src}/format/fuzz/fig_network_blob_fuzz.cpp DEPS zelto_format)
zelto_add_fuzzer(fig_map_fuzz ${_src}/format/fuzz/fig_map_fuzz.cpp DEPS zelto_format)
# In a fuzzing build (ZELTO_FUZZ) every library compiles again with the fuzzer's coverage: these three compile the
# few engine and program sources they read, not the whole engine and program (the preferences record compares
# servers through the engine's live-state helpers, hence live_state.cpp, which holds a session's replica, and reads
# a joined file's invite through the network library's address parser). Every
# other build has those libraries already and links them: compiled again here, their 11 files took 34.8 CPU-s of the
# sanitizer build (their own three 5.1).
if(ZELTO_FUZZ)
  zelto_add_fuzzer(control_line_fuzz ${_src}/engine/fuzz/control_line_fuzz.cpp ${_src}/engine/src/wiring/control_line.cpp
                   INCLUDES ${_src}/engine/include DEPS zelto_codec fmt::fmt)
  zelto_add_fuzzer(comment_link_fuzz ${_src}/engine/fuzz/comment_link_fuzz.cpp ${_src}/engine/src/areas/comments/comment_link.cpp
                   INCLUDES ${_src}/engine/include DEPS zelto_base)
  zelto_add_fuzzer(prefs_fuzz ${_src}/apps/zelto/fuzz/prefs_fuzz.cpp ${_src}/apps/zelto/src/prefs_record.cpp
                   ${_src}/apps/zelto/src/stored_records.cpp ${_src}/engine/src/core/prefs.cpp
                   ${_src}/engine/src/core/live_state.cpp ${_src}/engine/src/live/online_file_clean.cpp
                   ${_src}/engine/src/core/builtin_publish_server.cpp
                   INCLUDES ${_src}/apps/zelto/include ${_src}/apps/zelto/src ${_src}/engine/include ${_src}/engine/src
                   DEPS zelto_codec zelto_collab zelto_collab_net)
else()
  zelto_add_fuzzer(control_line_fuzz ${_src}/engine/fuzz/control_line_fuzz.cpp DEPS zelto_engine)
  zelto_add_fuzzer(comment_link_fuzz ${_src}/engine/fuzz/comment_link_fuzz.cpp DEPS zelto_engine)
  zelto_add_fuzzer(prefs_fuzz ${_src}/apps/zelto/fuzz/prefs_fuzz.cpp INCLUDES ${_src}/apps/zelto/src ${_src}/engine/src
                   DEPS zelto_app)
endif()
zelto_add_fuzzer(collab_fuzz ${_src}/collab/fuzz/collab_fuzz.cpp DEPS zelto_collab)
zelto_add_fuzzer(code_template_fuzz ${_src}/engine/fuzz/code_template_fuzz.cpp DEPS zelto_engine)
# Seeds for these two in engine/fuzz/corpus/<target>, taken from the commands' tests.
zelto_add_fuzzer(variables_import_fuzz ${_src}/engine/fuzz/variables_import_fuzz.cpp DEPS zelto_engine
                 INCLUDES ${_src}/engine/src)
zelto_add_fuzzer(code_connect_import_fuzz ${_src}/engine/fuzz/code_connect_import_fuzz.cpp DEPS zelto_engine)
zelto_add_fuzzer(wasm_decode_validate_fuzz ${_src}/plugin/fuzz/wasm_decode_validate_fuzz.cpp DEPS zelto_plugin)
# Compares with the WebAssembly tools' interpreter when it is installed.
zelto_add_fuzzer(wasm_exec_fuzz ${_src}/plugin/fuzz/wasm_exec_fuzz.cpp DEPS zelto_plugin zelto_testkit
                 INCLUDES ${_src}/plugin/tests)
zelto_add_fuzzer(plugin_bundle_fuzz ${_src}/plugin/fuzz/plugin_bundle_fuzz.cpp DEPS zelto_plugin)
zelto_add_fuzzer(wire_decode_fuzz ${_src}/collab-net/fuzz/wire_decode_fuzz.cpp DEPS zelto_collab_net)
zelto_add_fuzzer(hub_conn_fuzz ${_src}/collab-net/fuzz/hub_conn_fuzz.cpp DEPS zelto_collab_net)
zelto_add_fuzzer(pdf_export_fuzz ${_src}/pdf/fuzz/pdf_export_fuzz.cpp DEPS zelto_pdf zelto_document PkgConfig::QPDF)
if(TARGET pdf_export_fuzz)
  target_compile_definitions(pdf_export_fuzz PRIVATE POINTERHOLDER_TRANSITION=4)
endif()
