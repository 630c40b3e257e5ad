#pragma once
// The one float-to-integer conversion: a bare cast of NaN or an out-of-range value is undefined.
#include <cmath>
#include <concepts>
#include <limits>

namespace zelto {

// Truncates toward zero; NaN gives 0; values beyond the range give the nearest limit.
template <std::integral I, std::floating_point F>
constexpr I saturating_cast(F v) noexcept {
    if (std::isnan(v)) return 0;
    constexpr F lo = static_cast<F>(std::numeric_limits<I>::min());
    // max() may not be representable; compare against 2^digits instead.
    constexpr F hi_excl = static_cast<F>(std::numeric_limits<I>::max() / 2 + 1) * F(2);
    if (v <= lo) return std::numeric_limits<I>::min();
    if (v >= hi_excl) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

// Rounds half away from zero, then saturates.
template <std::integral I, std::floating_point F>
constexpr I saturating_round(F v) noexcept {
    return saturating_cast<I>(std::round(v));
}

// Unsigned addition that sticks at the maximum instead of wrapping.
template <std::unsigned_integral U>
constexpr U saturating_add(U a, U b) noexcept {
    U s = a + b;
    return s < a ? std::numeric_limits<U>::max() : s;
}

}  // namespace zelto
