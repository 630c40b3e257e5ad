#pragma once
// Pixel edges of a device box: outward to whole pixels, except that an edge within 1e-6 of a whole
// number stays on it, so a box that sits on pixel edges up to rounding noise doesn't grow a pixel.
#include <cmath>

namespace zelto {

inline double snap_down(double v) {
    const double r = std::round(v);
    return std::fabs(v - r) <= 1e-6 ? r : std::floor(v);
}
inline double snap_up(double v) {
    const double r = std::round(v);
    return std::fabs(v - r) <= 1e-6 ? r : std::ceil(v);
}

}  // namespace zelto
