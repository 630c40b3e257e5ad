#pragma once
// Affine transform [a, b, c, d, e, f]: (x, y) -> (a·x + c·y + e, b·x + d·y + f).
#include <array>
#include <optional>

#include "zelto/curves/point.hpp"

namespace zelto {

struct Affine {
    std::array<double, 6> m{1, 0, 0, 1, 0, 0};

    static constexpr Affine identity() { return {}; }
    static constexpr Affine translate(double x, double y) { return {{1, 0, 0, 1, x, y}}; }
    static constexpr Affine scale(double sx, double sy) { return {{sx, 0, 0, sy, 0, 0}}; }
    // Counter-clockwise in y-up terms; in y-down page space this turns clockwise on screen.
    static Affine rotate(double radians);

    constexpr double a() const { return m[0]; }
    constexpr double b() const { return m[1]; }
    constexpr double c() const { return m[2]; }
    constexpr double d() const { return m[3]; }
    constexpr double e() const { return m[4]; }
    constexpr double f() const { return m[5]; }

    constexpr Point apply(Point p) const {
        return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
    }
    constexpr double determinant() const { return m[0] * m[3] - m[1] * m[2]; }
    // None when the matrix is singular or not finite: an inverse is never NaN or infinite.
    std::optional<Affine> inverse() const;
    bool is_finite() const;

    // A * B applies B first.
    friend constexpr Affine operator*(const Affine& A, const Affine& B) {
        return {{A.m[0] * B.m[0] + A.m[2] * B.m[1], A.m[1] * B.m[0] + A.m[3] * B.m[1],
                 A.m[0] * B.m[2] + A.m[2] * B.m[3], A.m[1] * B.m[2] + A.m[3] * B.m[3],
                 A.m[0] * B.m[4] + A.m[2] * B.m[5] + A.m[4], A.m[1] * B.m[4] + A.m[3] * B.m[5] + A.m[5]}};
    }
    friend constexpr bool operator==(const Affine&, const Affine&) = default;
};

}  // namespace zelto
