# Precompiled headers. Every batch of a target reads the same standard and outside libraries' headers again, and
# above the document its record: with clang's sanitizers at -O0 that was a fifth to a quarter of a batch's CPU (an
# engine test batch 16.0 -> 11.3 s, an engine batch 14.2 -> 11.4), built once per target in 3-5 s. Tied to the
# batches (which already let a file see its neighbours' includes): ZELTO_UNITY=OFF builds compile each file with
# only its own includes.
# A precompiled header names the project's headers by their full path: one the compiler cache handed from another
# checkout made the same headers read again under this checkout's paths, every type defined twice. With it on,
# CMakeLists.txt has the cache hash full paths, so only this checkout's objects are reused; off by default, as the
# developers' checkouts on one machine share their cache. CI (.ci/run) turns it on. Measured on twelve engine and
# interface test batches (clang -O0 with the sanitizers, no cache): these headers 16 % less CPU, with the header's
# inline code compiled once into an object of its own (-fpch-codegen) 30 %; the outside headers alone, the form a
# cache can hand between checkouts, 9 %, with -fpch-instantiate-templates 16 %, with -fpch-codegen 19 % less a
# header object of about 5 s per target. The whole sanitizer tree (every unit without the cache, three at once):
# 3,297 -> 2,935 CPU-s; a target of one batch is left without (cmake/zelto.cmake).
option(ZELTO_PCH "Precompile the headers the units of each batched target share" OFF)
set(ZELTO_PCH_HEADERS
  <algorithm> <array> <atomic> <charconv> <chrono> <cmath> <cstdint> <cstring> <expected> <filesystem> <fstream>
  <functional> <limits> <map> <memory> <mutex> <numbers> <optional> <set> <span> <string> <string_view> <thread>
  <unordered_map> <utility> <variant> <vector> <fmt/format.h>)
set(ZELTO_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)
# The project's JSON value above the base library (it sets the JSON library's options before reading it, so that
# library only comes in through it), and the document's record, which nearly every unit above it reads (a sixth of
# an engine test batch's parsing): a change to it rebuilds those units anyway.
set(ZELTO_PCH_BASE_HEADERS <zelto/base/json.hpp>)
set(ZELTO_PCH_DOCUMENT_HEADERS <zelto/document/document.hpp> <zelto/document/tree_edit.hpp>)

# zelto_pch_links(<target> <library> <out>): whether the target links the library, directly or through others.
function(zelto_pch_links target library out)
  set(${out} OFF PARENT_SCOPE)
  set(todo ${target})
  set(seen)
  while(todo)
    list(POP_FRONT todo t)
    if(TARGET ${t})
      get_target_property(real ${t} ALIASED_TARGET)
      if(real)
        set(t ${real})
      endif()
    endif()
    if(t STREQUAL library)
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(kind ${t} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(libs ${t} LINK_LIBRARIES)
    endif()
    if(libs)
      list(APPEND todo ${libs})
    endif()
  endwhile()
endfunction()

# Only C++ sources take them; a header named in angle brackets is written into CMake's generated header as it
# stands, so the precompiled header and the units that use it hash alike in every checkout.
function(zelto_pch_list out)
  set(list)
  foreach(h IN LISTS ARGN)
    list(APPEND list "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
  endforeach()
  set(${out} ${list} PARENT_SCOPE)
endfunction()

# The compiler cache hashes a command with the checkout's paths made relative (scripts/build.sh sets its base
# folder), but not a path passed through -Xclang, which CMake's clang commands use: every checkout would build its
# own headers and miss every unit built on them. The driver's -include finds the precompiled header beside the
# header as g++'s does; it is built with the header named as CMake names it, found through the target's folder
# on the quoted include path (zelto_pch_cache_flags). A header from the cache was built in another checkout and
# names that one's files: it carries their text, so it still reads once that checkout is gone.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
  set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -emit-pch -Xclang -fmodules-embed-all-files -Xclang -include
      -Xclang cmake_pch.hxx -x c++-header)
endif()

# The header's inline functions and the templates it instantiates are compiled once, into an object of the
# target's own made from the precompiled header (clang's -fpch-codegen), instead of again in every batch that
# reads it: the engine's tests' batches with their header and its object, side by side on the same load without
# the compiler cache, 272 -> 251 CPU-s. Only the address sanitizer's build (CI's; the thread sanitizer's is
# untried), and only a shared library or a program, which link that object themselves (as does a target made
# from their objects, zelto_pch_objects_linked); a benchmark's header is shared between programs
# (REUSE_FROM), and full optimisation wants the bodies where they are called. The object holds every inline
# function of the headers, called or not, and a few of those call what the standard library doesn't export (a
# private constructor of the filesystem path, which the JSON library brings in): they are hidden, one function a
# section, and the link drops those nothing calls.
option(ZELTO_PCH_CODEGEN "With ZELTO_PCH and clang in the Asan build, compile the header's inline code once" ON)

# zelto_pch_object(<target>): the object of the target's precompiled header, linked into it. It is compiled in a
# target of its own from a link to the header (CMake crashes on a target's own header named as its source, and a
# dependency of the target on it would order it before the header); CMake has no kind of source for a
# precompiled header, so it is named C++ and the compiler told to go by its extension (-x none after CMake's -x
# c++). The link depends on the object by its file alone.
function(zelto_pch_object target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir)
  set(code ${target}_pch_code)
  set(link ${CMAKE_CURRENT_BINARY_DIR}/${code}.pch)
  set_source_files_properties(${dir}/cmake_pch.hxx.cxx PROPERTIES
                              COMPILE_OPTIONS "-Xclang;-fmodules-codegen;-fvisibility-inlines-hidden")
  add_custom_command(OUTPUT ${link} COMMAND ${CMAKE_COMMAND} -E create_hardlink ${dir}/cmake_pch.hxx.pch ${link}
                     DEPENDS ${dir}/cmake_pch.hxx.pch VERBATIM)
  add_library(${code} OBJECT ${link})
  set_source_files_properties(${link} PROPERTIES LANGUAGE CXX
                              COMPILE_OPTIONS "-x;none;-Wno-unused-command-line-argument;-ffunction-sections")
  get_target_property(kind ${target} TYPE)
  set_target_properties(${code} PROPERTIES POSITION_INDEPENDENT_CODE $<STREQUAL:${kind},SHARED_LIBRARY>)
  target_compile_options(${code} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${code}.dir/${code}.pch.o)
  target_link_options(${target} PRIVATE ${object} -Wl,--gc-sections)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${object})
  set_property(TARGET ${target} PROPERTY ZELTO_PCH_OBJECT ${object})
endfunction()

# Every target made from another's objects ($<TARGET_OBJECTS:...> among its sources) links that one's header
# object too: run once all folders are read.
function(zelto_pch_objects_linked)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(srcs ${t} SOURCES)
      string(REGEX MATCHALL "\\$<TARGET_OBJECTS:[^>]+>" used "${srcs}")
      foreach(u IN LISTS used)
        string(REGEX REPLACE "^\\$<TARGET_OBJECTS:(.+)>$" "\\1" from "${u}")
        if(TARGET ${from})
          get_target_property(object ${from} ZELTO_PCH_OBJECT)
          if(object)
            set_property(TARGET ${t} APPEND PROPERTY LINK_OPTIONS ${object} -Wl,--gc-sections)
            set_property(TARGET ${t} APPEND PROPERTY LINK_DEPENDS ${object})
          endif()
        endif()
      endforeach()
    endforeach()
  endwhile()
endfunction()
if(ZELTO_PCH AND ZELTO_PCH_CODEGEN)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zelto_pch_objects_linked)
endif()

# The compiler cache takes a precompiled header only without clang's timestamp in it (and with the sloppiness
# scripts/build.sh sets).
function(zelto_pch_cache_flags target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>"
                           "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-iquote ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir>")
  endif()
endfunction()

# zelto_pch(<target>): the outside headers (and the test framework's for a test program), precompiled for the target.
# clang only: g++ 12 takes the standard headers read from a precompiled one for the project's own, and its false
# overflow warnings inside the standard string's inlined copies (a Release render batch) became errors.
function(zelto_pch target)
  if(NOT ZELTO_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  set(headers ${ZELTO_PCH_HEADERS})
  if(target MATCHES "_tests$")
    list(APPEND headers ${ZELTO_PCH_TEST_HEADERS})
  endif()
  foreach(tier base document)
    zelto_pch_links(${target} zelto_${tier} reads)
    if(reads OR target STREQUAL "zelto_${tier}")
      string(TOUPPER ${tier} tier)
      list(APPEND headers ${ZELTO_PCH_${tier}_HEADERS})
    endif()
  endforeach()
  zelto_pch_list(headers ${headers})
  target_precompile_headers(${target} PRIVATE ${headers})
  # Source properties belong to the folder: this runs in the target's own (cmake/unity-alone.cmake names them).
  set_source_files_properties(${ZELTO_PCH_NONE} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  zelto_pch_cache_flags(${target})
  get_target_property(kind ${target} TYPE)
  if(ZELTO_PCH_CODEGEN AND CMAKE_BUILD_TYPE STREQUAL "Asan" AND kind MATCHES "^(SHARED_LIBRARY|EXECUTABLE)$")
    zelto_pch_object(${target})
  endif()
endfunction()

# The benchmark programs are one source each: a header of their own would cost what it saves. They share one
# (CMake's REUSE_FROM), built with the same options by a target that only holds it, with the engine's and the
# document's headers most of them read (a benchmark's compile was 60-75 % parsing at full optimisation). Every
# benchmark is then rebuilt when one of those headers changes, as most of them were already. Release only, where
# they are measured.
set(ZELTO_PCH_BENCH_HEADERS <benchmark/benchmark.h> ${ZELTO_PCH_BASE_HEADERS} ${ZELTO_PCH_DOCUMENT_HEADERS}
    <zelto/engine/engine.hpp> <zelto/engine/new_document.hpp>)
function(zelto_bench_pch target)
  if(NOT ZELTO_PCH OR NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    return()
  endif()
  if(NOT TARGET zelto_bench_pch)
    set(src ${PROJECT_BINARY_DIR}/bench/zelto_bench_pch.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "// Made by the build: holds the benchmarks' precompiled header.\n")
    add_library(zelto_bench_pch OBJECT ${src})
    target_link_libraries(zelto_bench_pch PRIVATE zelto_engine benchmark::benchmark)
    zelto_pch_list(headers ${ZELTO_PCH_HEADERS} ${ZELTO_PCH_BENCH_HEADERS})
    target_precompile_headers(zelto_bench_pch PRIVATE ${headers})
    zelto_pch_cache_flags(zelto_bench_pch)
  endif()
  target_precompile_headers(${target} REUSE_FROM zelto_bench_pch)
  # g++ 12 takes the standard headers read from a precompiled one for the project's own, and reports its false
  # bounds and overflow findings inside the standard string's inlined copies there (-Wrestrict's kin, off in
  # Release in CMakeLists.txt; fixed in 13). Only in the benchmarks' own code: the libraries are built without.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  endif()
endfunction()
