/*
 * Turns paths into closed rings of points, on which winding, signed area and distance are found by
 * plain loops over the edges, and builds the polygon, rectangle and circle inputs. Flattening
 * comes first, and its result can be shared by several measurements. Winding and area agree in
 * sign: counter-clockwise with y up is positive, so a hole running the other way subtracts.
 */
#pragma once
// Independent measuring of test paths: fine uniform flattening, winding numbers and areas.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "zelto/curves/bez_path.hpp"

namespace zelto::testing_booleans {

struct Ring {
    std::vector<Point> pts;  // closed implicitly
};

inline Point eval_el(Point from, const PathEl& el, double t) {
    double s = 1 - t;
    switch (el.kind) {
        case PathElKind::QuadTo: return from * (s * s) + el.p[0] * (2 * s * t) + el.p[1] * (t * t);
        case PathElKind::CubicTo:
            return from * (s * s * s) + el.p[0] * (3 * s * s * t) + el.p[1] * (3 * s * t * t) + el.p[2] * (t * t * t);
        // Only line-tos get here from rings, which handles move-to and close itself.
        default: return lerp(from, el.p[0], t);
    }
}

// Every subpath as a closed ring, curves cut into `steps` chords.
inline std::vector<Ring> rings(const BezPath& p, int steps = 96) {
    std::vector<Ring> out;
    Point cur{}, start{};
    bool open = false;
    auto finish = [&] {
        if (open && out.back().pts.size() >= 2) {
        } else if (open) {
            out.pop_back();
        }
        open = false;
        // Drawing after a close continues from the subpath's start, as the path type does.
        cur = start;
    };
    for (const PathEl& el : p.elements()) {
        switch (el.kind) {
            case PathElKind::MoveTo:
                finish();
                start = cur = el.p[0];
                break;
            case PathElKind::ClosePath: finish(); break;
            default: {
                // The ring is created by the first drawn element, so a lone move-to leaves none
                // behind.
                if (!open) {
                    out.push_back(Ring{{cur}});
                    open = true;
                }
                int n = el.kind == PathElKind::LineTo ? 1 : steps;
                // Starts at 1 because the ring already holds the element's start. cur must stay
                // unchanged until the loop ends, as each chord point is evaluated from it.
                for (int k = 1; k <= n; ++k) out.back().pts.push_back(eval_el(cur, el, double(k) / n));
                cur = *el.end_point();
            }
        }
    }
    finish();
    return out;
}

inline int winding(const std::vector<Ring>& rs, Point q) {
    int w = 0;
    for (const Ring& r : rs) {
        for (std::size_t i = 0; i < r.pts.size(); ++i) {
            // The modulo supplies the closing edge. If the path already returned to its start,
            // that edge has zero length and adds nothing.
            Point a = r.pts[i], b = r.pts[(i + 1) % r.pts.size()];
            // Treating y equal to q.y as below makes the test half-open: a vertex level with q is
            // not counted twice, and horizontal edges are skipped.
            if ((a.y <= q.y) != (b.y <= q.y)) {
                // The sign tells whether the edge crosses to the right of q; a crossing counts +1
                // going up and -1 going down.
                double c = cross(b - a, q - a);
                if (b.y > a.y && c > 0) ++w;
                if (b.y <= a.y && c < 0) --w;
            }
        }
    }
    return w;
}

inline double area(const std::vector<Ring>& rs) {
    double s = 0;
    for (const Ring& r : rs)
        for (std::size_t i = 0; i < r.pts.size(); ++i) s += cross(r.pts[i], r.pts[(i + 1) % r.pts.size()]);
    // Each edge's cross product is twice a triangle's signed area. A 10 by 10 rectangle sums to
    // 200 and so gives 100.
    return s / 2;
}

inline double dist_to_rings(const std::vector<Ring>& rs, Point q) {
    double best = INFINITY;
    for (const Ring& r : rs) {
        for (std::size_t i = 0; i < r.pts.size(); ++i) {
            Point a = r.pts[i], b = r.pts[(i + 1) % r.pts.size()];
            Point v = b - a;
            double l2 = dot(v, v);
            // Clamping keeps the nearest point on the edge itself, and a zero-length edge falls
            // back to its start instead of dividing by zero. With no edges the result stays
            // infinite.
            double u = l2 > 0 ? std::clamp(dot(q - a, v) / l2, 0.0, 1.0) : 0.0;
            best = std::min(best, distance(q, a + v * u));
        }
    }
    return best;
}

inline BezPath polygon(const std::vector<Point>& pts) {
    BezPath p;
    for (std::size_t i = 0; i < pts.size(); ++i) i == 0 ? p.move_to(pts[i]) : p.line_to(pts[i]);
    p.close_path();
    return p;
}

inline BezPath rect(double x0, double y0, double x1, double y1) {
    // Positive area needs x0 < x1 and y0 < y1; swapping one pair reverses the direction.
    return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Circle of four cubic quarter arcs; reverse draws it the other way round.
inline BezPath circle(Point c, double r, bool reverse = false) {
    // Length of a quarter arc's control handles as a fraction of the radius.
    constexpr double k = 0.5522847498307936;
    double s = reverse ? -1 : 1;
    BezPath p;
    p.move_to({c.x + r, c.y});
    for (int q = 0; q < 4; ++q) {
        double a0 = s * q * std::numbers::pi / 2, a1 = s * (q + 1) * std::numbers::pi / 2;
        Point p0{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
        Point p1{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
        // Tangents are multiplied by s to point along the direction of travel, so the same handle
        // formula serves both directions.
        Point t0{-std::sin(a0) * s, std::cos(a0) * s}, t1{-std::sin(a1) * s, std::cos(a1) * s};
        p.cubic_to(p0 + t0 * (k * r), p1 - t1 * (k * r), p1);
    }
    p.close_path();
    return p;
}

inline std::size_t count_kind(const BezPath& p, PathElKind k) {
    return std::size_t(std::count_if(p.begin(), p.end(), [&](const PathEl& e) { return e.kind == k; }));
}

}  // namespace zelto::testing_booleans
