#include "zelto/curves/path_metrics.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "zelto/curves/curve_math.hpp"

namespace zelto {

namespace {

// Calls f(t0, t1) for each y-monotone piece of the segment, in order: split at its height's extrema.
template <class F>
void for_each_monotone_piece(const PathSeg& seg, F&& f) {
    std::array<double, 2> cuts{};
    std::size_t n = 0;
    if (seg.kind == PathSegKind::Quad) {
        double a = seg.p[1].y - seg.p[0].y, b = seg.p[2].y - seg.p[1].y;
        if (a - b != 0) {
            double t = a / (a - b);
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    } else if (seg.kind == PathSegKind::Cubic) {
        double a = seg.p[1].y - seg.p[0].y, b = seg.p[2].y - seg.p[1].y, c = seg.p[3].y - seg.p[2].y;
        for (double t : solve_quadratic(a, 2 * (b - a), a - 2 * b + c))
            if (t > 0 && t < 1 && n < cuts.size()) cuts[n++] = t;
        if (n == 2 && cuts[1] < cuts[0]) std::swap(cuts[0], cuts[1]);
    }
    double prev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        f(prev, cuts[i]);
        prev = cuts[i];
    }
    f(prev, 1.0);
}

// Whether y lies in the half-open height range of a..b, so that pieces sharing an end count it once.
bool in_half_open(Point a, Point b, double y) { return (a.y <= y && y < b.y) || (b.y <= y && y < a.y); }

// The x where the y-monotone piece [t0, t1], from a to b, reaches height y inside its range.
double monotone_x_at(const PathSeg& seg, double t0, double t1, Point a, Point b, double y) {
    if (seg.kind == PathSegKind::Line) return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    // Bisection on y: the piece is monotone, so this always converges.
    double lo = t0, hi = t1;
    bool up = b.y > a.y;
    for (int i = 0; i < 60 && hi - lo > 1e-15; ++i) {
        double m = (lo + hi) / 2;
        if ((seg.eval(m).y < y) == up)
            lo = m;
        else
            hi = m;
    }
    return seg.eval((lo + hi) / 2).x;
}

// The same by false position, the end kept twice running weighed down by half so that both ends close
// in: a few evaluations where the bisection takes sixty, for callers that want the x itself.
double monotone_x_at_fast(const PathSeg& seg, double t0, double t1, Point a, Point b, double y) {
    if (seg.kind == PathSegKind::Line) return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    double lo = t0, hi = t1, f_lo = a.y - y, f_hi = b.y - y;
    double t = lo;
    int kept = 0;
    for (int i = 0; i < 100 && f_lo != 0 && hi - lo > 1e-13; ++i) {
        t = (lo * f_hi - hi * f_lo) / (f_hi - f_lo);
        if (!(t > lo && t < hi)) t = (lo + hi) / 2;
        const double f = seg.eval(t).y - y;
        if (f == 0) break;
        if ((f < 0) == (f_lo < 0)) {
            lo = t;
            f_lo = f;
            if (kept == 1) f_hi /= 2;
            kept = 1;
        } else {
            hi = t;
            f_hi = f;
            if (kept == -1) f_lo /= 2;
            kept = -1;
        }
    }
    return seg.eval(t).x;
}

// y-monotonic piece [t0, t1]: counts a crossing when p.y lies in the half-open y range and the
// crossing lies right of p.
int monotonic_crossing(const PathSeg& seg, double t0, double t1, Point p) {
    Point a = seg.eval(t0), b = seg.eval(t1);
    if (!in_half_open(a, b, p.y)) return 0;
    int dir = b.y > a.y ? 1 : -1;
    // Quick reject and accept on x.
    double xmax = a.x, xmin = a.x;
    for (int i = 0; i < seg.point_count(); ++i) {
        xmax = std::max(xmax, seg.p[i].x);
        xmin = std::min(xmin, seg.p[i].x);
    }
    if (p.x >= xmax) return 0;
    if (p.x < xmin) return dir;
    return monotone_x_at(seg, t0, t1, a, b, p.y) > p.x ? dir : 0;
}

}  // namespace

int seg_winding(const PathSeg& seg, Point p) {
    if (!seg.is_finite() || !is_finite(p)) return 0;
    int w = 0;
    for_each_monotone_piece(seg, [&](double t0, double t1) { w += monotonic_crossing(seg, t0, t1, p); });
    return w;
}

SegYCrossings seg_y_crossings(const PathSeg& seg, double y) {
    SegYCrossings out;
    if (!seg.is_finite() || !std::isfinite(y)) return out;
    for_each_monotone_piece(seg, [&](double t0, double t1) {
        const Point a = t0 == 0 ? seg.start() : seg.eval(t0), b = t1 == 1 ? seg.end() : seg.eval(t1);
        if (!in_half_open(a, b, y) || out.count == out.x.size()) return;
        if (const double x = monotone_x_at_fast(seg, t0, t1, a, b, y); std::isfinite(x)) out.x[out.count++] = x;
    });
    return out;
}

int path_winding(const BezPath& path, Point p) {
    if (!path.is_finite() || !is_finite(p)) return 0;
    int w = 0;
    for_each_closed_segment(path, [&](const PathSeg& s) { w += seg_winding(s, p); });
    return w;
}

double path_signed_area(const BezPath& path) {
    if (!path.is_finite()) return 0;
    // ½∮(x dy − y dx): a degree-5 polynomial for cubics, so 3-point Gauss–Legendre is exact.
    static constexpr std::array<double, 3> x = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static constexpr std::array<double, 3> w = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    double area = 0;
    for_each_closed_segment(path, [&](const PathSeg& s) {
        if (s.kind == PathSegKind::Line) {
            area += 0.5 * cross(s.p[0], s.p[1]);
            return;
        }
        // Relative to the start point, so large offsets do not cost precision.
        Point o = s.p[0];
        PathSeg r = s;
        for (int i = 0; i < r.point_count(); ++i) r.p[i] = r.p[i] - o;
        double sum = 0;
        for (int i = 0; i < 3; ++i) {
            double t = 0.5 + 0.5 * x[i];
            sum += w[i] * cross(r.eval(t), r.deriv(t));
        }
        area += 0.25 * sum + 0.5 * cross(o, s.end() - s.start());
    });
    return area;
}

std::optional<Rect> path_bbox(const BezPath& path) {
    if (!path.is_finite()) return std::nullopt;
    std::optional<Rect> box;
    auto add = [&](const Rect& r) { box = box ? box->union_with(r) : r; };
    path.for_each_segment([&](const PathSeg& s) {
        if (auto r = seg_bbox(s)) add(*r);
    });
    return box;
}

double path_arclen(const BezPath& path, double accuracy) {
    if (!path.is_finite()) return 0;
    double total = 0;
    path.for_each_segment([&](const PathSeg& s) { total += seg_arclen(s, accuracy); });
    return total;
}

std::optional<PathNearest> path_nearest(const BezPath& path, Point p) {
    if (!path.is_finite() || !is_finite(p)) return std::nullopt;
    std::optional<PathNearest> best;
    std::size_t i = 0;
    path.for_each_segment([&](const PathSeg& s) {
        Nearest n = seg_nearest(s, p);
        if (!best || n.distance_sq < best->distance_sq) best = PathNearest{i, n.t, n.distance_sq};
        ++i;
    });
    return best;
}

}  // namespace zelto
