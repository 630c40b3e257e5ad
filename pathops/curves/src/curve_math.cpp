/*
 * Numeric routines for lines, quadratics and cubics: polynomial roots, bounding boxes, nearest
 * points, crossings with a line, and arc length with its inverse. Most geometric questions are
 * reduced to a polynomial in the curve parameter t and handed to solve_quadratic or solve_cubic,
 * whose roots are unfiltered, so callers restrict them to the curve. Arc length has no such form
 * and is integrated numerically, then inverted by a bracketed search. Non-finite input gives an
 * empty result, zero or an infinite distance.
 */
#include "zelto/curves/curve_math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "zelto/base/float_div.hpp"

namespace zelto {

namespace {

// Drops roots outside the unit interval, sorts and removes near duplicates.
std::vector<double> unit_roots(std::vector<double> roots) {
    // Both ends are excluded, so callers that need t = 0 or t = 1 add them themselves, as
    // pick_best and seg_bbox do.
    std::vector<double> out;
    for (double r : roots)
        if (std::isfinite(r) && r > 0 && r < 1) out.push_back(r);
    std::sort(out.begin(), out.end());
    // Needs the sorted order: the difference is then never negative and near-equal roots are
    // neighbours.
    out.erase(std::unique(out.begin(), out.end(), [](double a, double b) { return b - a < 1e-12; }), out.end());
    return out;
}

// One Newton polish step on a cubic polynomial; keeps the root when the step misbehaves.
double polish(double x, double c0, double c1, double c2, double c3) {
    // Runs at most three steps. A zero derivative, as at an exact double root, stops it with x as
    // it stands.
    for (int i = 0; i < 3; ++i) {
        double f = ((c3 * x + c2) * x + c1) * x + c0;
        double d = (3 * c3 * x + 2 * c2) * x + c1;
        if (d == 0 || !std::isfinite(f / d)) break;
        double nx = x - f / d;
        if (!std::isfinite(nx)) break;
        x = nx;
    }
    return x;
}

// Gauss–Legendre nodes and weights on [-1, 1], 8 points.
constexpr std::array<double, 8> kGlX = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                                        -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                                        0.7966664774136267,  0.9602898564975363};
// The weights add up to 2, the length of [-1, 1], which is why gl_speed scales its sum by half the
// interval.
constexpr std::array<double, 8> kGlW = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873,
                                        0.3626837833783620, 0.3626837833783620, 0.3137066458778873,
                                        0.2223810344533745, 0.1012285362903763};

// Integrates the speed |c'(t)| from a to b. A constant speed of 10 over 0 to 0.5 sums to 20, and
// times 0.25 gives 5.
double gl_speed(const CubicBez& c, double a, double b) {
    double half = (b - a) / 2, mid = (a + b) / 2, sum = 0;
    for (int i = 0; i < 8; ++i) sum += kGlW[i] * length(c.deriv(mid + half * kGlX[i]));
    return sum * half;
}

// whole is the caller's estimate for a..b, passed down so it is not computed again. If the two
// halves agree with it, their sum is accepted.
double arclen_rec(const CubicBez& c, double a, double b, double whole, double acc, int depth) {
    double m = (a + b) / 2;
    double left = gl_speed(c, a, m), right = gl_speed(c, m, b);
    double both = left + right;
    // Must come before the tolerance test: a comparison with NaN is false and would split on down
    // to the depth limit.
    if (!std::isfinite(both)) return both;
    if (depth >= 18 || std::abs(both - whole) <= acc) return both;
    // Each half gets half the tolerance, so the tolerances of the pieces add up to the one asked
    // for.
    return arclen_rec(c, a, m, left, acc / 2, depth + 1) + arclen_rec(c, m, b, right, acc / 2, depth + 1);
}

bool finite_cubic(const CubicBez& c) {
    return is_finite(c.p0) && is_finite(c.p1) && is_finite(c.p2) && is_finite(c.p3);
}

// Zero, negative, NaN and infinite accuracies all become 1e-12, the tightest setting.
double clamp_acc(double acc) { return std::isfinite(acc) && acc > 1e-12 ? acc : 1e-12; }

}  // namespace

// Solves c0 + c1·x + c2·x² = 0. The roots come in no fixed order, and a double root is returned
// once.
std::vector<double> solve_quadratic(double c0, double c1, double c2) {
    // A zero or tiny c2 makes the scaled coefficients infinite: effectively linear.
    double sc0 = ieee_div(c0, c2), sc1 = ieee_div(c1, c2);
    if (!std::isfinite(sc0) || !std::isfinite(sc1)) {
        // With c1 also zero the quotient is not finite, so a constant has no roots, not even the
        // zero polynomial.
        double r = ieee_div(-c0, c1);
        if (std::isfinite(r)) return {r};
        return {};
    }
    double arg = sc1 * sc1 - 4 * sc0;
    double root1;
    if (!std::isfinite(arg)) {
        root1 = -sc1;  // sc1 huge: one root near -sc1, the other near 0
    } else {
        if (arg < 0) return {};
        if (arg == 0) return {-0.5 * sc1};
        // Adding a root of the same sign as sc1 avoids cancellation; the other root follows from
        // the product sc0. For x² - 5x + 6 this gives 3, then 6 / 3 = 2.
        root1 = -0.5 * (sc1 + std::copysign(std::sqrt(arg), sc1));
    }
    double root2 = ieee_div(sc0, root1);
    if (!std::isfinite(root2)) return {root1};
    return {root1, root2};
}

std::vector<double> solve_cubic(double c0, double c1, double c2, double c3) {
    double scale = std::max({std::abs(c0), std::abs(c1), std::abs(c2), std::abs(c3)});
    if (!std::isfinite(scale) || scale == 0) return {};
    // Measured against the largest coefficient, so scaling the whole polynomial does not change
    // the branch.
    if (std::abs(c3) <= 1e-14 * scale) return solve_quadratic(c0, c1, c2);
    double a = c2 / c3, b = c1 / c3, c = c0 / c3;
    // Depressed cubic t³ + p·t + q with x = t − a/3.
    double p = b - a * a / 3, q = 2 * a * a * a / 27 - a * b / 3 + c;
    double off = -a / 3;
    std::vector<double> roots;
    double disc = q * q / 4 + p * p * p / 27;
    // A positive discriminant means one real root. Otherwise p is zero (a triple root) or
    // negative, which keeps the square root below real.
    if (disc > 0) {
        double s = std::sqrt(disc);
        roots.push_back(std::cbrt(-q / 2 + s) + std::cbrt(-q / 2 - s) + off);
    } else if (p == 0) {
        roots.push_back(off);
    } else {
        double r = 2 * std::sqrt(-p / 3);
        // Rounding can push the ratio just past 1, where acos gives NaN. For t³ - 3t + 2, r is 2
        // and the ratio -1, giving 1, 1 and -2: a double root appears twice.
        double arg = std::clamp(3 * q / (p * r), -1.0, 1.0);
        double phi = std::acos(arg) / 3;
        for (int k = 0; k < 3; ++k) roots.push_back(r * std::cos(phi - 2 * std::numbers::pi * k / 3) + off);
    }
    // Polishing on the original coefficients removes error picked up in the substitution.
    for (double& x : roots) x = polish(x, c0, c1, c2, c3);
    return roots;
}

std::vector<double> seg_extrema(const PathSeg& seg) {
    std::vector<double> ts;
    auto add_axis = [&](double q0, double q1, double q2, double q3, bool cubic) {
        if (cubic) {
            // Derivative / 3: (q1−q0)(1−t)² + 2(q2−q1)(1−t)t + (q3−q2)t².
            double a = q1 - q0, b = q2 - q1, c = q3 - q2;
            for (double r : solve_quadratic(a, 2 * (b - a), a - 2 * b + c)) ts.push_back(r);
        } else {
            double a = q1 - q0, b = q2 - q1;
            // The derivative is proportional to a(1-t) + b·t. Values 0, 3, 1 give a = 3, b = -2
            // and t = 0.6. Equal a and b mean a constant slope with no turning point.
            if (a - b != 0) ts.push_back(a / (a - b));
        }
    };
    if (seg.kind == PathSegKind::Quad) {
        add_axis(seg.p[0].x, seg.p[1].x, seg.p[2].x, 0, false);
        add_axis(seg.p[0].y, seg.p[1].y, seg.p[2].y, 0, false);
    } else if (seg.kind == PathSegKind::Cubic) {
        add_axis(seg.p[0].x, seg.p[1].x, seg.p[2].x, seg.p[3].x, true);
        add_axis(seg.p[0].y, seg.p[1].y, seg.p[2].y, seg.p[3].y, true);
    }
    // Parameters of both axes are merged in ascending order, without saying which axis turns. A
    // line has none.
    return unit_roots(std::move(ts));
}

std::optional<Rect> seg_bbox(const PathSeg& seg) {
    if (!seg.is_finite()) return std::nullopt;
    // The extrema are strictly interior, so the box has to start from the end points.
    Rect r = Rect::from_points(seg.start(), seg.end());
    for (double t : seg_extrema(seg)) r = r.union_point(seg.eval(t));
    return r;
}

Nearest line_nearest(const LineSeg& s, Point p) {
    if (!is_finite(s.p0) || !is_finite(s.p1) || !is_finite(p))
        return {0, std::numeric_limits<double>::infinity()};
    Point d = s.p1 - s.p0;
    double len2 = dot(d, d);
    // A segment of zero length is treated as its start point, which avoids dividing by zero.
    double t = len2 > 0 ? std::clamp(dot(p - s.p0, d) / len2, 0.0, 1.0) : 0.0;
    Point q = s.eval(t) - p;
    return {t, dot(q, q)};
}

namespace {

Nearest pick_best(const PathSeg& seg, Point p, const std::vector<double>& candidates) {
    Nearest best{0, std::numeric_limits<double>::infinity()};
    auto consider = [&](double t) {
        Point d = seg.eval(t) - p;
        double d2 = dot(d, d);
        // The strict test keeps the first candidate on a tie, so t = 0 wins over an equally near t
        // = 1 on a closed curve.
        if (d2 < best.distance_sq) best = {t, d2};
    };
    consider(0);
    for (double t : candidates) consider(t);
    consider(1);
    return best;
}

}  // namespace

Nearest quad_nearest(const QuadBez& q, Point p) {
    PathSeg seg = PathSeg::from(q);
    if (!seg.is_finite() || !is_finite(p)) return {0, std::numeric_limits<double>::infinity()};
    // d/dt |B(t) − p|² / 2 = (B − p)·B' is a cubic in t.
    Point a = q.p0 - p, b = (q.p1 - q.p0) * 2, c = q.p0 - q.p1 * 2 + q.p2;  // B − p = a + b·t + c·t²
    // Coefficients of (a + b·t + c·t²)·(b + 2c·t). For an evenly spaced straight quad c is zero
    // and solve_cubic falls through to the linear case.
    double c3 = 2 * dot(c, c), c2 = 3 * dot(b, c), c1 = dot(b, b) + 2 * dot(a, c), c0 = dot(a, b);
    return pick_best(seg, p, unit_roots(solve_cubic(c0, c1, c2, c3)));
}

Nearest cubic_nearest(const CubicBez& c, Point p) {
    PathSeg seg = PathSeg::from(c);
    if (!seg.is_finite() || !is_finite(p)) return {0, std::numeric_limits<double>::infinity()};
    // Sample, then refine every local minimum of the distance with Newton on (B − p)·B'.
    constexpr int kSamples = 32;
    std::array<double, kSamples + 1> d2{};
    for (int i = 0; i <= kSamples; ++i) {
        Point d = c.eval(double(i) / kSamples) - p;
        d2[i] = dot(d, d);
    }
    std::vector<double> cand;
    for (int i = 0; i <= kSamples; ++i) {
        // An end sample needs only its one neighbour to be no nearer. Allowing equality keeps
        // minima that fall between two equal samples.
        bool left_ok = i == 0 || d2[i] <= d2[i - 1];
        bool right_ok = i == kSamples || d2[i] <= d2[i + 1];
        if (!left_ok || !right_ok) continue;
        // Refinement stays within one sample on either side, so it cannot run off to another
        // minimum.
        double lo = std::max(0.0, double(i - 1) / kSamples), hi = std::min(1.0, double(i + 1) / kSamples);
        double t = double(i) / kSamples;
        for (int it = 0; it < 30; ++it) {
            Point e = c.eval(t) - p, d1 = c.deriv(t), dd = c.deriv2(t);
            double f = dot(e, d1), fp = dot(d1, d1) + dot(e, dd);
            // Where fp is not positive, Newton could head for a maximum. The step then goes
            // halfway to the bracket end on the downhill side: back if the distance is growing,
            // forward if not.
            double nt = fp > 0 ? t - f / fp : (f > 0 ? (lo + t) / 2 : (t + hi) / 2);
            if (!std::isfinite(nt)) break;
            nt = std::clamp(nt, lo, hi);
            if (std::abs(nt - t) < 1e-15) {
                t = nt;
                break;
            }
            t = nt;
        }
        cand.push_back(t);
    }
    return pick_best(seg, p, cand);
}

Nearest seg_nearest(const PathSeg& seg, Point p) {
    switch (seg.kind) {
        case PathSegKind::Line: return line_nearest(seg.as_line(), p);
        case PathSegKind::Quad: return quad_nearest(seg.as_quad(), p);
        case PathSegKind::Cubic: break;
    }
    return cubic_nearest(seg.as_cubic(), p);
}

std::vector<LineIntersection> seg_line_intersections(const PathSeg& seg, const LineSeg& line) {
    std::vector<LineIntersection> out;
    Point dir = line.p1 - line.p0;
    double len2 = dot(dir, dir);
    if (!seg.is_finite() || !is_finite(line.p0) || !is_finite(line.p1) || !(len2 > 0)) return out;
    // Signed distance (times |dir|) of the curve from the line's carrier, as a polynomial in t.
    CubicBez c = seg.to_cubic();
    Point a = c.p3 - c.p0 + (c.p1 - c.p2) * 3, b = (c.p0 - c.p1 * 2 + c.p2) * 3, cc = (c.p1 - c.p0) * 3,
          d = c.p0 - line.p0;
    // The cross product with dir vanishes where the curve meets the carrier. A line uses the
    // linear solve, since its cubic form may leave rounding residue in the higher terms. A segment
    // whose polynomial is exactly zero, lying along the carrier, reports no crossings.
    std::vector<double> roots = seg.kind == PathSegKind::Line
                                    ? solve_quadratic(cross(dir, d), cross(dir, cc), 0)
                                    : solve_cubic(cross(dir, d), cross(dir, cc), cross(dir, b), cross(dir, a));
    constexpr double kSlack = 1e-12;
    for (double t : roots) {
        if (!(t >= -kSlack && t <= 1 + kSlack)) continue;
        // The slack accepts hits rounded just past an end, and clamping brings them back: -1e-13
        // becomes 0.
        t = std::clamp(t, 0.0, 1.0);
        double u = dot(seg.eval(t) - line.p0, dir) / len2;
        if (!(u >= -kSlack && u <= 1 + kSlack)) continue;
        out.push_back({std::clamp(u, 0.0, 1.0), t});
    }
    std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.seg_t < y.seg_t; });
    out.erase(std::unique(out.begin(), out.end(), [](const auto& x, const auto& y) { return y.seg_t - x.seg_t < 1e-12; }),
              out.end());
    return out;
}

double cubic_arclen(const CubicBez& c, double accuracy) {
    if (!finite_cubic(c)) return 0;
    double whole = gl_speed(c, 0, 1);
    return arclen_rec(c, 0, 1, whole, clamp_acc(accuracy), 0);
}

double seg_arclen(const PathSeg& seg, double accuracy) {
    if (seg.kind == PathSegKind::Line) return seg.is_finite() ? distance(seg.p[0], seg.p[1]) : 0;
    return cubic_arclen(seg.to_cubic(), accuracy);
}

double cubic_inv_arclen(const CubicBez& c, double len, double accuracy) {
    if (!finite_cubic(c) || !std::isfinite(len) || len <= 0) return 0;
    double acc = clamp_acc(accuracy);
    // Lengths are measured to a quarter of the tolerance, so integration error does not swamp the
    // test against acc.
    double total = cubic_arclen(c, acc / 4);
    // Beyond this point total is greater than len and so positive, which makes the first guess lie
    // between 0 and 1.
    if (len >= total) return 1;
    // Bracketed Newton: arc length is monotone in t, its derivative is the speed.
    double lo = 0, hi = 1, t = len / total;
    for (int it = 0; it < 100; ++it) {
        double f = cubic_arclen(c.subsegment(0, t), acc / 4) - len;
        if (std::abs(f) <= acc) return t;
        if (f > 0)
            hi = t;
        else
            lo = t;
        double speed = length(c.deriv(t));
        double nt = speed > 0 ? t - f / speed : (lo + hi) / 2;
        // Written as a negation so that NaN is caught too. A step outside the bracket is replaced
        // by its midpoint, so the search goes on where the speed is near zero.
        if (!(nt > lo && nt < hi)) nt = (lo + hi) / 2;
        if (hi - lo < 1e-16) return t;
        t = nt;
    }
    return t;
}

double seg_inv_arclen(const PathSeg& seg, double len, double accuracy) {
    if (seg.kind == PathSegKind::Line) {
        if (!seg.is_finite() || !std::isfinite(len) || len <= 0) return 0;
        double total = distance(seg.p[0], seg.p[1]);
        // len is positive here, so a zero-length line takes the first branch and is never divided
        // by. For length 10, len = 4 gives 0.4.
        return total <= len ? 1 : len / total;
    }
    return cubic_inv_arclen(seg.to_cubic(), len, accuracy);
}

}  // namespace zelto
