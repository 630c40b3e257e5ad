#pragma once
// The numeric operators whose core-format meaning differs from C++'s: float min/max and rounding, and the
// conversions from float to integer, trapping or saturating.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "zelto/plugin/wasm/instance.hpp"

namespace zelto::wasm {

template <typename F>
F float_min(F a, F b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<F>::quiet_NaN();
    if (a == b) return std::signbit(a) ? a : b;  // -0 is the smaller zero
    return a < b ? a : b;
}

template <typename F>
F float_max(F a, F b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<F>::quiet_NaN();
    if (a == b) return std::signbit(a) ? b : a;
    return a > b ? a : b;
}

// Ties to even, whatever rounding mode the thread is in.
template <typename F>
F float_nearest(F x) {
    if (!std::isfinite(x) || x == 0) return x;
    const F r = std::round(x);  // ties away from zero
    if (std::fabs(x - std::trunc(x)) == F(0.5)) {
        const F t = std::trunc(x);
        return std::copysign(std::fmod(t, F(2)) == 0 ? t : r, x);
    }
    return std::copysign(r, x);
}

// IEEE division, without dividing by zero in C++ (which the sanitizers count as undefined).
template <typename F>
F float_div(F a, F b) {
    if (b != 0) return a / b;
    if (a == 0 || std::isnan(a)) return std::numeric_limits<F>::quiet_NaN();
    return std::signbit(a) != std::signbit(b) ? -std::numeric_limits<F>::infinity()
                                              : std::numeric_limits<F>::infinity();
}

// The range an integer type takes as exclusive float bounds: trunc(x) must lie strictly between them.
template <typename I>
constexpr double lower_bound() {
    if constexpr (std::is_signed_v<I>) return static_cast<double>(std::numeric_limits<I>::min()) - 1.0;
    return -1.0;
}
template <typename I>
constexpr double upper_bound() {
    return std::is_signed_v<I> ? -static_cast<double>(std::numeric_limits<I>::min())
                               : 2.0 * (static_cast<double>(std::numeric_limits<I>::max() / 2) + 1.0);
}

// Converts, or names the trap: NaN and values outside the integer's range do not convert.
template <typename I, typename F>
WasmTrapCode trunc_checked(F x, I& out) {
    if (std::isnan(x)) return WasmTrapCode::bad_conversion_to_integer;
    const double t = std::trunc(static_cast<double>(x));
    // For 64-bit types the lower bound min - 1 rounds to min in a double, so compare it inclusively there.
    const bool low_ok = sizeof(I) == 8 && std::is_signed_v<I> ? t >= lower_bound<I>() : t > lower_bound<I>();
    if (!low_ok || t >= upper_bound<I>()) return WasmTrapCode::integer_overflow;
    out = static_cast<I>(t);
    return WasmTrapCode::none;
}

template <typename I, typename F>
I trunc_saturated(F x) {
    if (std::isnan(x)) return 0;
    I out = 0;
    if (trunc_checked<I>(x, out) == WasmTrapCode::none) return out;
    return x < 0 ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
}

}  // namespace zelto::wasm

namespace zelto::wasm {

// The numeric instructions 0x45–0xC4 on the value stack's top; a trap leaves the operands in place.
WasmTrapCode numeric_op(std::uint8_t op, std::uint64_t* st, std::uint32_t& sp);
// The saturating conversions, 0xFC 0–7, on the top value.
void saturating_op(std::uint32_t sub, std::uint64_t& a);

}  // namespace zelto::wasm
