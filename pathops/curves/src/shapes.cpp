/*
 * Builds outlines for stars, rounded polygons, rounded rectangles and ellipse arcs, and provides
 * helpers for affine boxes, rotation and scale. Shapes are laid out from the origin, except
 * polygons, which use the caller's points. Sizes, angles and ratios that are not finite are
 * replaced by plain values before use, so they do not reach the outline. The rounded rectangle
 * asks the corner smoothing for each corner's measurements, then joins its curves and arcs with
 * straight lines.
 */
#include "zelto/curves/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "zelto/curves/arc.hpp"

namespace zelto {

namespace {

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }
double deg(double d) { return d * std::numbers::pi / 180; }

}  // namespace

std::vector<Point> geom_star_points(double width, double height, std::uint32_t count, double inner_ratio) {
    double rx = finite_or_zero(width) / 2, ry = finite_or_zero(height) / 2;
    std::uint32_t n = std::clamp<std::uint32_t>(count, 3, 120);
    double ratio = std::clamp(finite_or_zero(inner_ratio), 0.001, 1.0);
    std::vector<Point> pts;
    pts.reserve(2 * n);
    for (std::uint32_t k = 0; k < 2 * n; ++k) {
        // Points step by π/n from the top middle, outer and inner in turn. In a 100 by 100 star
        // with count 4 and ratio 0.5, k = 0 gives (50, 0) and k = 1 gives about (67.7, 32.3).
        double theta = double(k) * std::numbers::pi / n - std::numbers::pi / 2;
        double f = k % 2 == 0 ? 1.0 : ratio;
        pts.push_back({rx + rx * f * std::cos(theta), ry + ry * f * std::sin(theta)});
    }
    return pts;
}

BezPath geom_rounded_polygon_path(std::span<const Point> pts, double radius) {
    BezPath path;
    std::size_t n = pts.size();
    if (n < 2) return path;
    double rad = std::isfinite(radius) && radius > 0 ? radius : 0.0;
    if (n == 2 || rad == 0) {
        path.move_to(pts[0]);
        for (std::size_t i = 1; i < n; ++i) path.line_to(pts[i]);
        path.close_path();
        return path;
    }
    for (std::size_t i = 0; i < n; ++i) {
        Point prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        // With all four points on the corner, a corner that is not rounded still emits its cubic,
        // of zero length.
        Point p1 = cur, c1 = cur, c2 = cur, p2 = cur;
        double ln = distance(next, cur), lp = distance(prev, cur);
        // Written so that NaN lengths also leave the corner sharp.
        if (ln >= 1e-9 && lp >= 1e-9) {
            Point dn = (next - cur) * (1 / ln), dp = (prev - cur) * (1 / lp);
            double alpha = std::acos(std::clamp(dot(dn, dp), -1.0, 1.0));
            // Edges that fold back or run straight on are left alone: the tangent below would be
            // close to zero or unbounded.
            if (alpha >= 1e-6 && std::numbers::pi - alpha >= 1e-6) {
                // Distance from the corner to where the circle touches the edges: a right angle
                // with radius 10 gives 10.
                double t = rad / std::tan(alpha / 2);
                // Each corner may use at most half of its shorter edge, so neighbours cannot
                // overlap. With t = 10 and a shorter edge of 12, h = 6 and the radius shrinks from
                // 10 to 6.
                double h = std::min(ln, lp) / 2;
                double used = std::min(h, t);
                double r = h < t ? rad * h / t : rad;
                // The usual handle length for a cubic that follows a circular arc, about 0.552 r
                // at a right angle.
                double k = (4.0 / 3.0) * std::tan((std::numbers::pi - alpha) / 4) * r;
                p1 = cur + dp * used;
                p2 = cur + dn * used;
                c1 = p1 - dp * k;
                c2 = p2 - dn * k;
            }
        }
        if (i == 0)
            path.move_to(p1);
        else
            path.line_to(p1);
        path.cubic_to(c1, c2, p2);
    }
    path.close_path();
    return path;
}

CornerSmoothing geom_corner_smoothing(double radius, double smoothing, double budget) {
    double r = std::max(radius, 0.0);
    if (!(r > 0)) return {};
    // Callers clamp already; repeated here so that a stray NaN cannot leak into the outline.
    double s = std::clamp(finite_or_zero(smoothing), 0.0, 1.0);
    // Smoothing gives way before the radius does. With r = 10, s = 0.6 and budget 14, the corner
    // would need 16, so s drops to 0.4 and p becomes 14. A NaN budget sets no limit.
    if (budget < r * (1 + s)) s = std::min(s, std::max(0.0, budget / r - 1));
    double rr = std::isnan(budget) ? r : std::min(r, budget);
    double p = std::isnan(budget) ? (1 + s) * r : std::min((1 + s) * rr, budget);
    // Degrees left to the circular arc: 90 without smoothing, 0 at full smoothing.
    double m = 90 * (1 - s);
    // The arc's chord measured along one edge. Without smoothing it equals rr, which makes b, c
    // and d zero and leaves a plain quarter circle.
    double arc_len = std::sin(deg(m / 2)) * rr * std::numbers::sqrt2;
    double alpha = (90 - m) / 2;
    double q = rr * std::tan(deg(alpha / 2));
    double beta = 45 * s;
    double c = q * std::cos(deg(beta));
    double d = c * std::tan(deg(beta));
    // Along the edge p is made up of a + b + c + d + arc_len with a = 2b, so b is a third of what
    // remains.
    double b = std::max(0.0, (p - arc_len - c - d) / 3);
    return {rr, p, 2 * b, b, c, d};
}

BezPath geom_rounded_rect_path(double width, double height, std::array<double, 4> radii, double smoothing) {
    double w = std::isfinite(width) && width > 0 ? width : 0.0;
    double h = std::isfinite(height) && height > 0 ? height : 0.0;
    BezPath path;
    // One zero side is allowed: the budget is then 0, every radius becomes 0 and a flat sharp
    // rectangle results.
    if (w == 0 && h == 0) return path;
    double budget = std::min(w, h) / 2;
    for (double& r : radii) r = std::min(std::isfinite(r) && r > 0 ? r : 0.0, budget);
    double s = std::clamp(finite_or_zero(smoothing), 0.0, 1.0);
    if (std::none_of(radii.begin(), radii.end(), [](double r) { return r > 0; })) {
        path.move_to({0, 0});
        path.line_to({w, 0});
        path.line_to({w, h});
        path.line_to({0, h});
        path.close_path();
        return path;
    }
    // A corner point with the unit directions in which the outline arrives and leaves, so that one
    // piece of code can draw all four.
    struct Corner {
        Point t, in, out;
        double radius;
    };
    // The walk starts at the (w, 0) corner, hence radii[1] first; radii[0] belongs to the origin
    // and comes last.
    const Corner corners[4] = {{{w, 0}, {1, 0}, {0, 1}, radii[1]},
                               {{w, h}, {0, 1}, {-1, 0}, radii[2]},
                               {{0, h}, {-1, 0}, {0, -1}, radii[3]},
                               {{0, 0}, {0, -1}, {1, 0}, radii[0]}};
    // The outline starts where the origin corner's curve will end, so the last corner meets the
    // first point.
    double p_tl = radii[0] > 0 ? geom_corner_smoothing(radii[0], s, budget).p : 0.0;
    path.move_to({p_tl, 0});
    for (const Corner& k : corners) {
        CornerSmoothing cs = geom_corner_smoothing(k.radius, s, budget);
        if (cs.r <= 0) {
            path.line_to(k.t);
            continue;
        }
        auto [r, p, a, b, c, d] = cs;
        Point T = k.t, I = k.in, O = k.out;
        path.line_to(T - I * p);
        // S and E are the ends of the circular arc, mirror images across the corner's diagonal; M
        // is its centre, r in from both edges.
        Point S = T - I * (p - a - b - c) + O * d;
        bool transition = a + b + c > 1e-9;
        if (transition) path.cubic_to(T - I * (p - a), T - I * (p - a - b), S);
        Point M = T - I * r + O * r;
        Point E = T - I * d + O * (p - a - b - c);
        double a0 = std::atan2(S.y - M.y, S.x - M.x);
        double a1 = std::atan2(E.y - M.y, E.x - M.x);
        // Takes the short way round even when the two angles lie on either side of the ±π jump.
        double sweep = std::remainder(a1 - a0, 2 * std::numbers::pi);  // into [−π, π]
        if (sweep <= -std::numbers::pi) sweep += 2 * std::numbers::pi;
        if (std::abs(sweep) > 1e-9) arc_append(path, Arc{M, {r, r}, a0, sweep, 0}, kOutlineArcTolerance);
        if (transition)
            path.cubic_to(T + O * (p - a - b), T + O * (p - a), T + O * p);
        else
            path.line_to(T + O * p);
    }
    path.close_path();
    return path;
}

BezPath geom_ellipse_arc_path(double width, double height, double start, double sweep, double inner_ratio) {
    double rx = std::max(finite_or_zero(width) / 2, 0.0), ry = std::max(finite_or_zero(height) / 2, 0.0);
    double st = finite_or_zero(start);
    double sw = std::clamp(finite_or_zero(sweep), -2 * std::numbers::pi, 2 * std::numbers::pi);
    double ratio = std::clamp(finite_or_zero(inner_ratio), 0.0, 1.0);
    Point c{rx, ry};
    // A full turn becomes a closed ellipse without a cut to the centre. The inner one runs
    // backwards, so the windings cancel and the hole stays empty under the nonzero rule too.
    if (std::abs(sw) >= 2 * std::numbers::pi - 1e-9) {
        BezPath path = ellipse_path(c, {rx, ry}, 0, kOutlineArcTolerance);
        if (ratio > 0) path.append(ellipse_path(c, {ratio * rx, ratio * ry}, 0, kOutlineArcTolerance).reversed());
        return path;
    }
    BezPath path;
    path.move_to({rx + rx * std::cos(st), ry + ry * std::sin(st)});
    arc_append(path, Arc{c, {rx, ry}, st, sw, 0}, kOutlineArcTolerance);
    // A ring sector crosses to the inner arc at the end angle and follows it back by -sw; without
    // an inner radius the outline goes through the centre as a pie slice.
    if (ratio > 0) {
        double e = st + sw;
        path.line_to({rx + ratio * rx * std::cos(e), ry + ratio * ry * std::sin(e)});
        arc_append(path, Arc{c, {ratio * rx, ratio * ry}, e, -sw, 0}, kOutlineArcTolerance);
    } else {
        path.line_to(c);
    }
    path.close_path();
    return path;
}

// With no points the initial box comes back unchanged, so a box can be built up over several
// calls.
Rect geom_bbox_fold_affine_points(const Affine& t, std::span<const Point> points, Rect initial) {
    Rect box = initial;
    // fmin/fmax keep the other value when one side is NaN.
    for (Point p : points) box = box.union_point(t.apply(p));
    return box;
}

Rect geom_affine_rect_bbox(const Affine& t, const Rect& r) {
    const Point corners[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    // Seeding with a real corner keeps the origin from being pulled into the box.
    Point first = t.apply(corners[0]);
    return geom_bbox_fold_affine_points(t, std::span(corners).subspan(1), Rect{first.x, first.y, first.x, first.y});
}

Affine geom_affine_rotate_about(const Affine& t, Point center, double degrees) {
    // The sign is flipped, so positive degrees turn against the direction of Affine::rotate.
    double phi = -degrees * std::numbers::pi / 180;
    // Read from the right: t first, then the centre moves to the origin, the turn is made and the
    // centre moves back.
    return Affine::translate(center.x, center.y) * Affine::rotate(phi) * Affine::translate(-center.x, -center.y) * t;
}

// Measures how much the vectors (a, b) and (c, d) stretch when x is scaled by sx and y by sy. For
// a quarter turn (0, 1, -1, 0) with scales 2 and 3 the result is 3 and 2. A vector of almost no
// length, or a result that is not finite, keeps the given scale.
std::pair<double, double> geom_scale_under_transform(double a, double b, double c, double d, double sx, double sy) {
    double kx = sx, ky = sy;
    double lx = std::hypot(a, b);
    if (lx > 1e-12) {
        double q = std::hypot(a * sx, b * sy) / lx;
        if (std::isfinite(q)) kx = q;
    }
    double ly = std::hypot(c, d);
    if (ly > 1e-12) {
        double q = std::hypot(c * sx, d * sy) / ly;
        if (std::isfinite(q)) ky = q;
    }
    return {kx, ky};
}

}  // namespace zelto
