#pragma once
// Timing for benchmarks that measure two sides in one run, interleaved round by round, and compare
// their medians.
#include <algorithm>
#include <chrono>
#include <vector>

namespace zelto::bench {

// Wall seconds one call of `f` takes.
template <class F>
double seconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace zelto::bench
