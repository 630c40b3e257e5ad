#pragma once
// Sanitizer builds run the benchmarks only to show that they work (the CI smoke run), so the
// benchmarks with the largest data sets take a tenth of it there; measuring builds take all of it.
namespace zelto::bench {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kDataDivisor = 10;
#else
inline constexpr int kDataDivisor = 1;
#endif

}  // namespace zelto::bench
