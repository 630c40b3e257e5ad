#include "zelto/curves/path_metrics.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "zelto/curves/curve_math.hpp"

namespace zelto {

namespace {

// y-monotonic piece [t0, t1]: counts a crossing when p.y lies in the half-open y range (so shared end points
// count once) and the crossing lies right of p.
int monotonic_crossing(const PathSeg& seg, double t0, double t1, Point p) {
    Point a = seg.eval(t0), b = seg.eval(t1);
    if (a.y == b.y) return 0;
    int dir = b.y > a.y ? 1 : -1;
    double ylo = std::min(a.y, b.y), yhi = std::max(a.y, b.y);
    if (!(p.y >= ylo && p.y < yhi)) return 0;
    // Quick reject and accept on x.
    double xmax = a.x, xmin = a.x;
    for (int i = 0; i < seg.point_count(); ++i) {
        xmax = std::max(xmax, seg.p[i].x);
        xmin = std::min(xmin, seg.p[i].x);
    }
    if (p.x >= xmax) return 0;
    if (p.x < xmin) return dir;
    if (seg.kind == PathSegKind::Line) {
        double x = a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y);
        return x > p.x ? dir : 0;
    }
    // Bisection on y: the piece is monotone, so this always converges.
    double lo = t0, hi = t1;
    bool up = b.y > a.y;
    for (int i = 0; i < 60 && hi - lo > 1e-15; ++i) {
        double m = (lo + hi) / 2;
        double y = seg.eval(m).y;
        if ((y < p.y) == up)
            lo = m;
        else
            hi = m;
    }
    double x = seg.eval((lo + hi) / 2).x;
    return x > p.x ? dir : 0;
}

}  // namespace

int seg_winding(const PathSeg& seg, Point p) {
    if (!seg.is_finite() || !is_finite(p)) return 0;
    if (seg.kind == PathSegKind::Line) return monotonic_crossing(seg, 0, 1, p);
    // Split at the y extrema only.
    std::vector<double> cuts;
    if (seg.kind == PathSegKind::Quad) {
        double a = seg.p[1].y - seg.p[0].y, b = seg.p[2].y - seg.p[1].y;
        if (a - b != 0) {
            double t = a / (a - b);
            if (t > 0 && t < 1) cuts.push_back(t);
        }
    } else {
        double a = seg.p[1].y - seg.p[0].y, b = seg.p[2].y - seg.p[1].y, c = seg.p[3].y - seg.p[2].y;
        for (double t : solve_quadratic(a, 2 * (b - a), a - 2 * b + c))
            if (t > 0 && t < 1) cuts.push_back(t);
        std::sort(cuts.begin(), cuts.end());
    }
    int w = 0;
    double prev = 0;
    for (double t : cuts) {
        w += monotonic_crossing(seg, prev, t, p);
        prev = t;
    }
    return w + monotonic_crossing(seg, prev, 1, p);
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
