#pragma once
// Geometry probes for stroke tests: winding numbers, covered area and distances, measured on
// finely flattened copies of the paths.
#include <algorithm>
#include <cmath>
#include <vector>

#include "zelto/curves/bez_path.hpp"

namespace zelto::stroke_test {

using Poly = std::vector<Point>;

// How many subpaths the path has.
inline int subpaths(const BezPath& p) {
    int n = 0;
    for (const PathEl& el : p) n += el.kind == PathElKind::MoveTo;
    return n;
}

// One straight segment from a to b.
inline BezPath seg(Point a, Point b) {
    BezPath p;
    p.move_to(a);
    p.line_to(b);
    return p;
}

inline std::vector<Poly> flatten_fine(const BezPath& path, int steps = 32) {
    std::vector<Poly> out;
    Point start{}, last{};
    auto open = [&](Point p) {
        if (out.empty() || !out.back().empty()) out.emplace_back();
        out.back().push_back(p);
    };
    for (const PathEl& el : path) {
        switch (el.kind) {
            case PathElKind::MoveTo:
                out.emplace_back();
                out.back().push_back(el.p[0]);
                start = last = el.p[0];
                break;
            case PathElKind::ClosePath:
                last = start;
                out.emplace_back();
                break;
            default: {
                if (out.empty() || out.back().empty()) open(last);
                PathSeg s = el.kind == PathElKind::LineTo   ? PathSeg::line(last, el.p[0])
                            : el.kind == PathElKind::QuadTo ? PathSeg::quad(last, el.p[0], el.p[1])
                                                            : PathSeg::cubic(last, el.p[0], el.p[1], el.p[2]);
                int n = el.kind == PathElKind::LineTo ? 1 : steps;
                for (int i = 1; i <= n; ++i) out.back().push_back(s.eval(double(i) / n));
                last = s.end();
            }
        }
    }
    std::erase_if(out, [](const Poly& p) { return p.size() < 2; });
    return out;
}

// Winding number of the (implicitly closed) polygons around q.
inline int winding(const std::vector<Poly>& polys, Point q) {
    int w = 0;
    for (const Poly& poly : polys) {
        for (std::size_t i = 0; i < poly.size(); ++i) {
            Point a = poly[i], b = poly[(i + 1) % poly.size()];
            if (a.y <= q.y) {
                if (b.y > q.y && cross(b - a, q - a) > 0) ++w;
            } else if (b.y <= q.y && cross(b - a, q - a) < 0) {
                --w;
            }
        }
    }
    return w;
}
inline int winding(const BezPath& path, Point q) { return winding(flatten_fine(path), q); }

// Sum of signed areas (positive counter-clockwise with y as given).
inline double signed_area(const std::vector<Poly>& polys) {
    double a = 0;
    for (const Poly& p : polys)
        for (std::size_t i = 0; i < p.size(); ++i) a += cross(p[i], p[(i + 1) % p.size()]);
    return a / 2;
}

struct Box {
    double x0, y0, x1, y1;
};
inline Box bounds(const std::vector<Poly>& polys) {
    Box b{1e300, 1e300, -1e300, -1e300};
    for (const Poly& p : polys)
        for (Point q : p) b = {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x), std::max(b.y1, q.y)};
    return b;
}

// Area covered under the nonzero rule, by sampling an n x n grid over the given box.
// Also reports whether any sample had a negative winding number.
struct Coverage {
    double area = 0;
    int negative = 0;
};
inline Coverage coverage(const BezPath& path, Box box, int n = 300) {
    auto polys = flatten_fine(path);
    Coverage c;
    const double dx = (box.x1 - box.x0) / n, dy = (box.y1 - box.y0) / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            int w = winding(polys, {box.x0 + (i + 0.5) * dx, box.y0 + (j + 0.5) * dy});
            if (w != 0) c.area += dx * dy;
            if (w < 0) ++c.negative;
        }
    return c;
}

inline double dist_to_segment(Point q, Point a, Point b) {
    Point v = b - a;
    double l2 = dot(v, v);
    double u = l2 > 0 ? std::clamp(dot(q - a, v) / l2, 0.0, 1.0) : 0.0;
    return distance(q, a + v * u);
}
inline double dist_to_polys(Point q, const std::vector<Poly>& polys, bool closed) {
    double best = 1e300;
    for (const Poly& p : polys) {
        std::size_t n = closed ? p.size() : p.size() - 1;
        for (std::size_t i = 0; i < n; ++i) best = std::min(best, dist_to_segment(q, p[i], p[(i + 1) % p.size()]));
        if (p.size() == 1) best = std::min(best, distance(q, p[0]));
    }
    return best;
}

}  // namespace zelto::stroke_test
