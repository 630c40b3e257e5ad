# ZELTO_ALLOCATOR: the malloc every program of the build links. The C library's spends much of a large
# document's open and import in consolidating and unlinking freed chunks. Only Release links another by
# default: the sanitizer builds replace malloc themselves, and the fuzz build runs under them.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT ZELTO_FUZZ)
  set(_zelto_allocator_default mimalloc)
else()
  set(_zelto_allocator_default system)
endif()
set(ZELTO_ALLOCATOR ${_zelto_allocator_default} CACHE STRING "Allocator the programs link: system, mimalloc or jemalloc")
set_property(CACHE ZELTO_ALLOCATOR PROPERTY STRINGS system mimalloc jemalloc)

if(ZELTO_ALLOCATOR STREQUAL "system")
  return()
endif()
if(NOT ZELTO_ALLOCATOR MATCHES "^(mimalloc|jemalloc)$")
  message(FATAL_ERROR "ZELTO_ALLOCATOR is system, mimalloc or jemalloc, not \"${ZELTO_ALLOCATOR}\"")
endif()
if(CMAKE_BUILD_TYPE MATCHES "^(Asan|Tsan)$" OR (ZELTO_FUZZ AND ZELTO_FUZZ_SANITIZE))
  message(FATAL_ERROR "ZELTO_ALLOCATOR=${ZELTO_ALLOCATOR} with the sanitizers: they replace malloc themselves")
endif()
find_library(ZELTO_${ZELTO_ALLOCATOR}_LIBRARY NAMES ${ZELTO_ALLOCATOR})
if(NOT ZELTO_${ZELTO_ALLOCATOR}_LIBRARY)
  message(FATAL_ERROR "ZELTO_ALLOCATOR=${ZELTO_ALLOCATOR}: lib${ZELTO_ALLOCATOR} not found (scripts/setup.sh installs "
                      "it; -DZELTO_ALLOCATOR=system builds with the C library's)")
endif()
# Linked first and kept even where nothing names it, so its malloc and free, not the C library's, are the ones
# found for the program and every library it loads.
add_link_options(LINKER:--push-state,--no-as-needed ${ZELTO_${ZELTO_ALLOCATOR}_LIBRARY} LINKER:--pop-state)
