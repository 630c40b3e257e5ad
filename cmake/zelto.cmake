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

# zelto_add_library(<name> [TESTS_IN_FOLDERS] [DEPS targets...] [PRIVATE_DEPS targets...] [TEST_DEPS targets...])
# Builds zelto_<name> from src/**.cpp with include/ public, and zelto_<name>_tests from tests/*.cpp
# (tests/**.cpp with TESTS_IN_FOLDERS, for a library whose tests mirror the folders of its sources).
function(zelto_add_library name)
  cmake_parse_arguments(A "TESTS_IN_FOLDERS" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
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
  if(A_TESTS_IN_FOLDERS)
    zelto_add_tests(${name} IN_FOLDERS DEPS ${A_TEST_DEPS})
  else()
    zelto_add_tests(${name} DEPS ${A_TEST_DEPS})
  endif()
endfunction()

# zelto_add_tests(<name> [IN_FOLDERS] [DEPS targets...]): one GoogleTest program per library, from tests/*.cpp
# or, with IN_FOLDERS, from every .cpp below tests/.
function(zelto_add_tests name)
  cmake_parse_arguments(A "IN_FOLDERS" "" "DEPS" ${ARGN})
  if(A_IN_FOLDERS)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  else()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  if(NOT tests)
    return()
  endif()
  add_executable(zelto_${name}_tests ${tests})
  target_include_directories(zelto_${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
                                                         ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(zelto_${name}_tests PRIVATE zelto_${name} ${A_DEPS} GTest::gtest_main GTest::gmock)
  zelto_test_flags(zelto_${name}_tests)
  target_compile_definitions(zelto_${name}_tests PRIVATE
    ZELTO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    ZELTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(zelto_${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES LABELS ${name})
endfunction()

# zelto_add_benchmark(<name> <source> DEPS targets...)
function(zelto_add_benchmark name source)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY ZELTO_BENCHMARKS bench_${name})
endfunction()
