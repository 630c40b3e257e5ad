#pragma once
// Read first by every source of a program that holds several areas' benchmarks: their BENCHMARK_MAIN()
// lines give way to the one main the program links.
#include <benchmark/benchmark.h>

#undef BENCHMARK_MAIN
#define BENCHMARK_MAIN() static_assert(true)
