#pragma once
// Axis-aligned rectangle (x0, y0, x1, y1).
#include <cmath>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"

namespace zelto {

struct Rect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    static constexpr Rect from_points(Point a, Point b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y};
    }
    constexpr double width() const { return x1 - x0; }
    constexpr double height() const { return y1 - y0; }
    constexpr Point center() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
    constexpr bool contains(Point p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    constexpr bool intersects(const Rect& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    // Smaller minimum and larger maximum per coordinate; a NaN on either side is ignored.
    Rect union_with(const Rect& o) const;
    Rect union_point(Point p) const { return union_with(Rect{p.x, p.y, p.x, p.y}); }
    // Grown by d on every side (shrunk for negative d).
    constexpr Rect inflate(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
    bool is_finite() const { return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1); }
    // Bounding box of the four transformed corners.
    Rect transformed(const Affine& t) const;
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace zelto
