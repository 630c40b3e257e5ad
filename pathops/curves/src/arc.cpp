/*
 * Turns elliptical arcs into cubic Béziers. svg_arc converts a description by end points into
 * centre form, and arc_to_cubics cuts centre form into equal angle steps sized from the tolerance;
 * arc_append and ellipse_path feed those pieces into a path. Input that is not finite yields an
 * empty result or none instead of NaN coordinates.
 */
#include "zelto/curves/arc.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "zelto/base/saturate.hpp"

namespace zelto {

namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr int kMaxArcCubics = 256;

// d/dθ of the arc point.
Point arc_tangent(const Arc& a, double angle) {
    double s = std::sin(a.x_rotation), c = std::cos(a.x_rotation);
    double dx = -a.radii.x * std::sin(angle), dy = a.radii.y * std::cos(angle);
    return {c * dx - s * dy, s * dx + c * dy};
}

bool finite_arc(const Arc& a) {
    return is_finite(a.center) && is_finite(a.radii) && std::isfinite(a.start_angle) &&
           std::isfinite(a.sweep_angle) && std::isfinite(a.x_rotation);
}

// Signed angle from u to v, in -π..π; the vectors need not have length 1.
double vec_angle(Point u, Point v) { return std::atan2(cross(u, v), dot(u, v)); }

}  // namespace

Point Arc::point_at(double angle) const {
    double s = std::sin(x_rotation), c = std::cos(x_rotation);
    double x = radii.x * std::cos(angle), y = radii.y * std::sin(angle);
    return {center.x + c * x - s * y, center.y + s * x + c * y};
}

std::vector<CubicBez> arc_to_cubics(const Arc& arc, double tolerance) {
    std::vector<CubicBez> out;
    if (!finite_arc(arc) || arc.sweep_angle == 0) return out;
    double r = std::max(std::abs(arc.radii.x), std::abs(arc.radii.y));
    // Below a billionth of the radius more pieces only cost memory.
    double tol = std::max(std::isfinite(tolerance) && tolerance > 1e-9 ? tolerance : 1e-9, r * 1e-9);
    // A cubic over angle h strays about r·h⁶ from the ellipse; this many per turn keeps that under tolerance.
    double per_turn = std::max(std::pow(1.1163 * r / tol, 1.0 / 6.0), 3.999999);
    // With radius 100 and tolerance 0.01 per_turn is about 4.73, so a full turn takes 5 cubics and
    // a quarter turn 2. The floor just under 4 lets a quarter turn with a little rounding error
    // still fit one cubic.
    double nf = std::ceil(per_turn * std::abs(arc.sweep_angle) / kTau);
    int n = std::clamp(saturating_cast<int>(nf), 1, kMaxArcCubics);
    double step = arc.sweep_angle / n;
    // Handle length per unit of tangent, about 0.5523 for a quarter turn; a negative sweep makes
    // it negative, which turns the handles to face the direction of travel.
    double arm = (4.0 / 3.0) * std::tan(step / 4);
    Point p0 = arc.start_point();
    double a0 = arc.start_angle;
    for (int i = 0; i < n; ++i) {
        // Measured from the start angle each time, so rounding does not add up over the pieces.
        double a1 = arc.start_angle + step * (i + 1);
        Point p3 = arc.point_at(a1);
        out.push_back({p0, p0 + arc_tangent(arc, a0) * arm, p3 - arc_tangent(arc, a1) * arm, p3});
        p0 = p3;
        a0 = a1;
    }
    return out;
}

void arc_append(BezPath& path, const Arc& arc, double tolerance) {
    // The path must already stand at the arc's start point, since c.p0 is dropped.
    for (const CubicBez& c : arc_to_cubics(arc, tolerance)) path.cubic_to(c.p1, c.p2, c.p3);
}

BezPath ellipse_path(Point center, Point radii, double x_rotation, double tolerance) {
    Arc arc{center, radii, 0, kTau, x_rotation};
    if (!finite_arc(arc)) return {};
    BezPath p;
    p.move_to(arc.start_point());
    arc_append(p, arc, tolerance);
    p.close_path();
    return p;
}

BezPath circle_path(Point center, double radius, double tolerance) {
    return ellipse_path(center, {radius, radius}, 0, tolerance);
}

std::optional<Arc> svg_arc(Point from, Point to, Point radii, double x_rotation, bool large_arc, bool sweep) {
    if (!is_finite(from) || !is_finite(to) || !is_finite(radii) || !std::isfinite(x_rotation)) return std::nullopt;
    if (from == to) return std::nullopt;
    double rx = std::abs(radii.x), ry = std::abs(radii.y);
    if (rx == 0 || ry == 0) return std::nullopt;
    double s = std::sin(x_rotation), c = std::cos(x_rotation);
    double hx = (from.x - to.x) / 2, hy = (from.y - to.y) / 2;
    double x1 = c * hx + s * hy, y1 = -s * hx + c * hy;
    // Work in radius units so that huge radii do not overflow when squared.
    double ux = x1 / rx, uy = y1 / ry;
    double lambda = ux * ux + uy * uy;
    if (!(lambda > 0) || !std::isfinite(lambda)) return std::nullopt;  // flatter than doubles can tell
    // The short arc of a vast ellipse bulges less than 1e-10 of its chord: a line, and no lost precision.
    if (!large_arc && lambda < 1e-20) return std::nullopt;
    // Radii too short to span the chord grow until they just do: radius 3 over a chord of 10
    // becomes 5, with the centre at the midpoint.
    if (lambda > 1) {
        double k = std::sqrt(lambda);
        rx *= k;
        ry *= k;
        ux /= k;
        uy /= k;
        lambda = 1;
    }
    double coef = std::sqrt(std::max(0.0, (1 - lambda) / lambda));
    // Two such ellipses pass through both ends; the flags choose whose centre is taken.
    if (large_arc == sweep) coef = -coef;
    double cx1 = coef * rx * uy, cy1 = -coef * ry * ux;
    Point center{c * cx1 - s * cy1 + (from.x + to.x) / 2, s * cx1 + c * cy1 + (from.y + to.y) / 2};
    Point u{ux - coef * uy, uy + coef * ux}, v{-ux - coef * uy, -uy + coef * ux};
    double start = vec_angle({1, 0}, u);
    double delta = vec_angle(u, v);
    // vec_angle gives the shorter way round. From (1, 0) to (0, 1) with radius 1, large_arc set
    // and sweep clear, delta is π/2 and becomes -3π/2.
    if (!sweep && delta > 0) delta -= kTau;
    if (sweep && delta < 0) delta += kTau;
    Arc arc{center, {rx, ry}, start, delta, x_rotation};
    if (!finite_arc(arc)) return std::nullopt;
    return arc;
}

}  // namespace zelto
