/*
 * Joins rectangles and finds the upright box around a transformed one, letting a number win over
 * NaN when joining.
 */
#include "zelto/curves/rect.hpp"

#include <algorithm>
#include <cmath>

namespace zelto {

namespace {
// fmin/fmax return the other operand when one is NaN.
double lo(double a, double b) { return std::fmin(a, b); }
double hi(double a, double b) { return std::fmax(a, b); }
}  // namespace

Rect Rect::union_with(const Rect& o) const {
    return {lo(x0, o.x0), lo(y0, o.y0), hi(x1, o.x1), hi(y1, o.y1)};
}

Rect Rect::transformed(const Affine& t) const {
    // Under rotation or skew any corner can become an extreme, so all four are mapped.
    Point p[4] = {t.apply({x0, y0}), t.apply({x1, y0}), t.apply({x1, y1}), t.apply({x0, y1})};
    Rect r{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < 4; ++i) r = r.union_point(p[i]);
    return r;
}

}  // namespace zelto
