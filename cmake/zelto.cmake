include(GoogleTest)

# The sanitizer builds make the project's libraries shared: statically, each of the eighty-odd test and
# benchmark programs carried its own half-gigabyte copy of them, and the Asan tree took 37 GB of disk.
if(CMAKE_BUILD_TYPE MATCHES "^(Asan|Tsan)$")
  set(ZELTO_LIBRARY_KIND SHARED)
else()
  set(ZELTO_LIBRARY_KIND STATIC)
endif()

# zelto_library_flags(<target>): a shared library's functions may not be replaced from outside, so calls
# inside it are direct and inlined as in a static one. Without this the sanitizer tests ran up to 40 % slower.
function(zelto_library_flags target)
  if(ZELTO_LIBRARY_KIND STREQUAL "SHARED")
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  endif()
endfunction()

# zelto_test_flags(<target>): in Release a test program's own code is built to be debugged (-Og), not timed; the
# libraries it tests keep full optimisation. Fully optimised, the test bodies took 29 % longer to compile.
function(zelto_test_flags target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Og>)
endfunction()

# Release builds compile every library's and test program's sources in batches, one compile per batch: alone, each
# file re-reads the JSON library and the standard headers and generates their inline code again. The builds one
# edits and tests in (Debug and the sanitizer builds) keep one file at a time, so an edit recompiles one file;
# CI batches its sanitizer build too (ZELTO_UNITY=ON).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(_zelto_unity_default ON)
else()
  set(_zelto_unity_default OFF)
endif()
option(ZELTO_UNITY "Compile the sources in batches" ${_zelto_unity_default})
# A batch's cost is mostly what every file of it shares (the headers read, their inline code generated under the
# sanitizers): twelve library sources in one batch took 40 % less CPU than the same in three batches of four. A
# batch closes at its count of files or at its bytes of source, whichever comes first: small files share a batch
# with more of their kind, and a batch of large ones stays short enough to compile inside a minute.
set(ZELTO_UNITY_BATCH 24 CACHE STRING "Source files per batch when ZELTO_UNITY is on")
set(ZELTO_UNITY_BYTES 150000 CACHE STRING "Bytes of source per batch of a library when ZELTO_UNITY is on")
# A test file generates more code for its size (each test a class, each check a branch), so it gets fewer bytes.
set(ZELTO_UNITY_TEST_BYTES 90000 CACHE STRING "Bytes of source per batch of a test program when ZELTO_UNITY is on")
include(${CMAKE_CURRENT_LIST_DIR}/pch.cmake)

# zelto_unity(<target>... [BATCH <n>] [BYTES <b>] [BASE <dir>]): compiles the sources under each target's src/
# (tests/ for a test program, or the given folder below the target's own) in batches when ZELTO_UNITY is on, of at
# most n files (else ZELTO_UNITY_BATCH) and b bytes of source (else ZELTO_UNITY_BYTES, or ZELTO_UNITY_TEST_BYTES for a
# test program). The batch files name their sources relative to that
# folder, which is on the target's include path, so a batch compiled in one checkout is found in the compiler
# cache from another (CMake's own batches name them by absolute path). A source with SKIP_UNITY_BUILD_INCLUSION
# set, or listed in cmake/unity-alone.cmake, compiles alone.
include(${CMAKE_CURRENT_LIST_DIR}/unity-alone.cmake)
function(zelto_unity)
  if(NOT ZELTO_UNITY)
    return()
  endif()
  cmake_parse_arguments(A "" "BATCH;BYTES;BASE" "" ${ARGN})
  foreach(target IN LISTS A_UNPARSED_ARGUMENTS)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(done ${target} ZELTO_BATCHED)
    if(done)
      continue()
    endif()
    set_property(TARGET ${target} PROPERTY ZELTO_BATCHED ON)
    # GCC 12 at low optimisation with the sanitizers reads optional records built inside a batch as maybe
    # uninitialised (false positives across inlined copies); Release keeps the warning where it is reliable.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_BUILD_TYPE STREQUAL "Release")
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(srcs ${target} SOURCES)
    if(A_BASE)
      cmake_path(APPEND dir ${A_BASE} OUTPUT_VARIABLE base)
      cmake_path(NORMAL_PATH base)
    elseif(target MATCHES "_tests$")
      set(base ${dir}/tests)
    else()
      set(base ${dir}/src)
    endif()
    set(size ${ZELTO_UNITY_BATCH})
    if(A_BATCH)
      set(size ${A_BATCH})
    endif()
    if(target MATCHES "_tests$")
      set(budget ${ZELTO_UNITY_TEST_BYTES})
    else()
      set(budget ${ZELTO_UNITY_BYTES})
    endif()
    if(A_BYTES)
      set(budget ${A_BYTES})
    endif()
    set(batch)
    set(n 0)
    set(bytes 0)
    set(index 0)
    foreach(src IN LISTS srcs)
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} OUTPUT_VARIABLE abs)
      cmake_path(IS_PREFIX base "${abs}" prefixed)
      get_source_file_property(apart ${abs} SKIP_UNITY_BUILD_INCLUSION)
      if(NOT abs MATCHES "\\.cpp$" OR NOT prefixed OR apart OR abs IN_LIST ZELTO_UNITY_ALONE)
        continue()
      endif()
      file(SIZE ${abs} size_of)
      math(EXPR grown "${bytes} + ${size_of}")
      if(n GREATER 0 AND grown GREATER budget)
        zelto_unity_batch(${target} ${index} "${batch}")
        set(batch)
        set(n 0)
        set(grown ${size_of})
        math(EXPR index "${index} + 1")
      endif()
      cmake_path(RELATIVE_PATH abs BASE_DIRECTORY ${base} OUTPUT_VARIABLE rel)
      string(APPEND batch "#include \"${rel}\"\n")
      set_source_files_properties(${abs} PROPERTIES HEADER_FILE_ONLY ON)
      set(bytes ${grown})
      math(EXPR n "${n} + 1")
      if(n EQUAL size)
        zelto_unity_batch(${target} ${index} "${batch}")
        set(batch)
        set(n 0)
        set(bytes 0)
        math(EXPR index "${index} + 1")
      endif()
    endforeach()
    if(NOT "${batch}" STREQUAL "")
      zelto_unity_batch(${target} ${index} "${batch}")
      math(EXPR index "${index} + 1")
    endif()
    # A target of one batch reads its headers once anyway: a precompiled header only adds its own build.
    if(index GREATER 1)
      zelto_pch(${target})
    endif()
  endforeach()
endfunction()

# zelto_unity_later(<zelto_unity arguments>): batches the targets at the end of the folder's CMakeLists, after it
# has set which sources compile alone, unless the folder batched them itself with its own sizes. One file at a
# time, each sanitizer compile re-read and re-generated the same JSON, standard and test-framework code.
function(zelto_unity_later)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zelto_unity ${ARGN})")
endfunction()

# zelto_unity_batch(<target> <index> <text>): writes one batch file, touched only when its text changes.
function(zelto_unity_batch target index text)
  if(text STREQUAL "")
    return()
  endif()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "// Made by the build: one batch of ${target}'s sources.\n${text}" @ONLY)
  target_sources(${target} PRIVATE ${file})
endfunction()

# zelto_add_library(<name> [TESTS_IN_FOLDERS | TESTS_BESIDE_SOURCES] [SOURCES <folder>] [DEPS targets...]
#                   [PRIVATE_DEPS targets...] [TEST_DEPS targets...])
# Builds zelto_<name> from src/**.cpp (src/<folder>/**.cpp with SOURCES) with include/ public, and zelto_<name>_tests
# from tests/*.cpp
# (tests/**.cpp with TESTS_IN_FOLDERS, for a library whose tests mirror the folders of its sources; with
# TESTS_BESIDE_SOURCES the tests live in a tests/ folder beside the sources they test, src/**/tests/*.cpp, and
# tests/ keeps the helpers and data they share).
function(zelto_add_library name)
  cmake_parse_arguments(A "TESTS_IN_FOLDERS;TESTS_BESIDE_SOURCES" "SOURCES" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  set(from src)
  if(A_SOURCES)
    set(from src/${A_SOURCES})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${from}/*.cpp)
  if(A_TESTS_BESIDE_SOURCES)
    list(FILTER srcs EXCLUDE REGEX "/tests/[^/]*\\.cpp$")
  endif()
  if(srcs)
    add_library(zelto_${name} ${ZELTO_LIBRARY_KIND} ${srcs})
    target_include_directories(zelto_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                             PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(zelto_${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    zelto_library_flags(zelto_${name})
  else()
    add_library(zelto_${name} INTERFACE)
    target_include_directories(zelto_${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(zelto_${name} INTERFACE ${A_DEPS})
  endif()
  add_library(zelto::${name} ALIAS zelto_${name})
  if(srcs)
    zelto_unity_later(zelto_${name})
  endif()
  if(A_TESTS_IN_FOLDERS)
    zelto_add_tests(${name} IN_FOLDERS DEPS ${A_TEST_DEPS})
  elseif(A_TESTS_BESIDE_SOURCES)
    zelto_add_tests(${name} BESIDE_SOURCES DEPS ${A_TEST_DEPS})
  else()
    zelto_add_tests(${name} DEPS ${A_TEST_DEPS})
  endif()
endfunction()

# zelto_test_paths(<target> <NAME> <path> [<NAME> <path>...]): absolute paths of this checkout and its build
# reach a program as macros of the generated header zelto_test_paths.hpp, which only the files that use them
# include. On the command line they would differ in every clone and keep the compiler cache from serving any of
# the program's objects. A path may be a generator expression.
function(zelto_test_paths target)
  get_target_property(dir ${target} ZELTO_TEST_PATHS_DIR)
  if(NOT dir)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths)
    set_property(TARGET ${target} PROPERTY ZELTO_TEST_PATHS_DIR ${dir})
    file(GENERATE OUTPUT ${dir}/zelto_test_paths.hpp
         CONTENT "#pragma once\n// Made by the build: where this checkout and its programs are.\n$<TARGET_PROPERTY:${target},ZELTO_TEST_PATH_INCLUDES>")
    target_include_directories(${target} PRIVATE ${dir})
  endif()
  set(args ${ARGN})
  get_target_property(named ${target} ZELTO_TEST_PATH_NAMES)
  while(args)
    list(POP_FRONT args name value)
    # A program several benchmark areas share may be given a path by more than one of them.
    if(name IN_LIST named)
      continue()
    endif()
    set_property(TARGET ${target} APPEND PROPERTY ZELTO_TEST_PATH_NAMES ${name})
    # One file a path, so the path's own generator expressions are evaluated.
    file(GENERATE OUTPUT ${dir}/zelto_test_path_${name}.hpp CONTENT "#pragma once\n#define ${name} \"${value}\"\n")
    set_property(TARGET ${target} APPEND_STRING PROPERTY ZELTO_TEST_PATH_INCLUDES "#include \"zelto_test_path_${name}.hpp\"\n")
  endwhile()
endfunction()

# A tree that runs only some tests (the thread sanitizer's in CI) may compile only their files: a regular
# expression their paths match.
set(ZELTO_TEST_FILES "" CACHE STRING "Only test sources whose path matches this expression (empty: all)")

# zelto_add_tests(<name> [IN_FOLDERS | BESIDE_SOURCES] [DEPS targets...]): one GoogleTest program per library,
# from tests/*.cpp or, with IN_FOLDERS, from every .cpp below tests/, or, with BESIDE_SOURCES, from tests/*.cpp
# and every src/**/tests/*.cpp.
function(zelto_add_tests name)
  cmake_parse_arguments(A "IN_FOLDERS;BESIDE_SOURCES" "" "DEPS" ${ARGN})
  if(A_IN_FOLDERS)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    # What the level link programs link is no test.
    list(FILTER tests EXCLUDE REGEX "/tests/level_links/")
  elseif(A_BESIDE_SOURCES)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    file(GLOB_RECURSE beside CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
    list(FILTER beside INCLUDE REGEX "/tests/[^/]*\\.cpp$")
    list(APPEND tests ${beside})
  else()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  if(ZELTO_TEST_FILES)
    list(FILTER tests INCLUDE REGEX "${ZELTO_TEST_FILES}")
  endif()
  if(NOT tests)
    return()
  endif()
  add_executable(zelto_${name}_tests ${tests})
  target_include_directories(zelto_${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
                                                         ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(zelto_${name}_tests PRIVATE zelto_${name} ${A_DEPS} GTest::gtest_main GTest::gmock)
  zelto_test_flags(zelto_${name}_tests)
  zelto_test_paths(zelto_${name}_tests ZELTO_TEST_DATA_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
                                       ZELTO_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
  zelto_register_tests(zelto_${name}_tests ${name})
  # A test file does more of its own work than a library source, so fewer share a batch.
  zelto_unity_later(zelto_${name}_tests BATCH 10)
endfunction()

# A library's test program runs under CTest in a few shares, by GoogleTest's own sharding, each share one
# process: one process per test spent more than the tests themselves on starting (the sanitizer runtime, the
# shared libraries, the leak check at exit), about 0.65 s of CPU for each of the engine's 1,300 tests against
# 53 s for all of them in one process. ZELTO_TEST_EACH=ON lists every test apart, to run one by name.
option(ZELTO_TEST_EACH "List each GoogleTest test as its own CTest test and process" OFF)
set(ZELTO_TEST_SHARDS 4 CACHE STRING "CTest shares of each library's test program when ZELTO_TEST_EACH is off")

# zelto_register_tests(<target> <label>): the program's tests under CTest, labelled <label>.
function(zelto_register_tests target label)
  if(ZELTO_TEST_EACH)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES LABELS ${label})
    return()
  endif()
  math(EXPR last "${ZELTO_TEST_SHARDS} - 1")
  foreach(share RANGE ${last})
    add_test(NAME ${target}_share_${share} COMMAND ${target})
    set_tests_properties(${target}_share_${share} PROPERTIES LABELS ${label}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ZELTO_TEST_SHARDS};GTEST_SHARD_INDEX=${share}")
  endforeach()
endfunction()

# zelto_add_benchmark(<area> <source> [IN <program>] DEPS targets...): the area's benchmarks as the program
# bench_<area>, or with IN among those of the shared program bench_<program>, whose sources compile in batches: a
# benchmark source is mostly the headers it reads, which a batch reads once. The area's own settings name the
# program as ${ZELTO_BENCH_TARGET}.
function(zelto_add_benchmark name source)
  cmake_parse_arguments(A "" "IN" "DEPS" ${ARGN})
  if(A_IN)
    set(target bench_${A_IN})
    if(NOT TARGET ${target})
      add_executable(${target})
      # The sources' own main functions give way to the library's one.
      target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/bench/shared_main.hpp)
      target_link_libraries(${target} PRIVATE benchmark::benchmark_main)
      target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
      zelto_bench_pch(${target})
      zelto_unity_later(${target} BASE . BATCH ${ZELTO_BENCH_BATCH} BYTES ${ZELTO_BENCH_BYTES})
      set_property(GLOBAL APPEND PROPERTY ZELTO_BENCHMARKS ${target})
    endif()
    target_sources(${target} PRIVATE ${source})
  else()
    set(target bench_${name})
    add_executable(${target} ${source})
    zelto_bench_pch(${target})
    set_property(GLOBAL APPEND PROPERTY ZELTO_BENCHMARKS ${target})
  endif()
  target_link_libraries(${target} PRIVATE ${A_DEPS} benchmark::benchmark)
  set(ZELTO_BENCH_TARGET ${target} PARENT_SCOPE)
endfunction()
