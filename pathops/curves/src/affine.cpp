/*
 * Builds rotations and inverts affine maps stored column by column: x becomes m[0]·x + m[2]·y +
 * m[4].
 */
#include "zelto/curves/affine.hpp"

#include <cmath>

namespace zelto {

Affine Affine::rotate(double radians) {
    double s = std::sin(radians), c = std::cos(radians);
    return {{c, s, -s, c, 0, 0}};
}

bool Affine::is_finite() const {
    for (double v : m)
        if (!std::isfinite(v)) return false;
    return true;
}

std::optional<Affine> Affine::inverse() const {
    double det = determinant();
    if (!std::isfinite(det) || det == 0 || !is_finite()) return std::nullopt;
    double inv = 1.0 / det;
    Affine r{{m[3] * inv, -m[1] * inv, -m[2] * inv, m[0] * inv, (m[2] * m[5] - m[3] * m[4]) * inv,
              (m[1] * m[4] - m[0] * m[5]) * inv}};
    // A determinant as small as 1e-310 passes the test above, yet its reciprocal overflows to
    // infinity.
    if (!r.is_finite()) return std::nullopt;
    return r;
}

}  // namespace zelto
