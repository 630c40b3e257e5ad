#pragma once
// Sanitizer builds run the benchmarks only to show that they work (the CI smoke run), so the
// benchmarks with the largest data sets take a tenth of it there; measuring builds take all of it.
#include <cstdlib>

#include "zelto/base/sanitizers.hpp"

namespace zelto::bench {

#if defined(ZELTO_ASAN) || defined(ZELTO_TSAN)
inline constexpr int kDataDivisor = 10;
#else
inline constexpr int kDataDivisor = 1;
#endif

// A fixed count of iterations (or of rounds a benchmark times itself) for a stable figure, or one in a once-run
// (scripts/bench-once.sh sets ZELTO_BENCH_ONCE), which only shows that the benchmark works.
inline int once_or(int n) { return std::getenv("ZELTO_BENCH_ONCE") != nullptr ? 1 : n; }

}  // namespace zelto::bench
