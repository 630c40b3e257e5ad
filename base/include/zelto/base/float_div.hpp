#pragma once
// Division where a zero divisor is expected and its IEEE result (±inf, or NaN for 0/0) is what the caller wants:
// spelled out so the sanitizer's division-by-zero check stops only on divisions nobody planned for.
#include <cmath>
#include <limits>

namespace zelto {

constexpr double ieee_div(double a, double b) noexcept {
    if (b != 0) return a / b;
    if (a == 0 || std::isnan(a)) return std::numeric_limits<double>::quiet_NaN();
    return std::signbit(a) != std::signbit(b) ? -std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::infinity();
}

}  // namespace zelto
