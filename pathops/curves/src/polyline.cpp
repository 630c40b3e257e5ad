/*
 * Turns Bézier paths into polylines that carry the running length at each point, and answers
 * queries on them by fraction of total length. Conversion pushes points into the builder's current
 * polyline, and finishing moves it to the list of results. The queries rely on lengths having one
 * entry per point, starting at 0 and never shrinking, with the last entry as the total. Splitting
 * into subpaths works on the path elements alone and flattens nothing.
 */
#include "zelto/curves/polyline.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "zelto/curves/flatten.hpp"

namespace zelto {

// Infinities fail the bound as well; an empty path passes.
bool geom_path_is_valid(const BezPath& path) {
    for (const PathEl& el : path)
        for (int i = 0; i < el.point_count(); ++i)
            if (!(std::abs(el.p[i].x) < 1e9) || !(std::abs(el.p[i].y) < 1e9)) return false;  // NaN fails too
    return true;
}

void geom_polyline_push(Polyline& pl, Point p) {
    if (pl.points.empty()) {
        pl.points.push_back(p);
        pl.lengths.push_back(0);
        return;
    }
    double d = distance(pl.points.back(), p);
    // A point within 1e-9 of the last one is dropped, so no stored segment is too short to have a
    // direction.
    if (!(d > 1e-9)) return;
    pl.points.push_back(p);
    pl.lengths.push_back(pl.lengths.back() + d);
}

void geom_polyline_finish(PolylineBuilder& b) {
    // The exchange leaves an empty polyline for the next subpath. A lone point, such as a move
    // with nothing drawn after it, is discarded here.
    Polyline done = std::exchange(b.current, Polyline{});
    if (done.points.size() >= 2) b.finished.push_back(std::move(done));
}

std::optional<std::vector<Polyline>> geom_path_to_polylines(const BezPath& path) {
    if (!geom_path_is_valid(path) || path.size() > kPolylinePointLimit) return std::nullopt;
    PolylineBuilder b;
    Point start{}, cur{};
    std::vector<Point> flat;
    for (const PathEl& el : path) {
        if (b.counter > kPolylinePointLimit) return std::nullopt;
        switch (el.kind) {
            case PathElKind::MoveTo:
                ++b.counter;
                geom_polyline_finish(b);
                start = cur = el.p[0];
                geom_polyline_push(b.current, el.p[0]);
                break;
            case PathElKind::LineTo:
                ++b.counter;
                // After a close the current polyline is empty while cur holds the closed subpath's
                // start, so drawing on without a move starts a new polyline there.
                if (b.current.points.empty()) geom_polyline_push(b.current, cur);
                geom_polyline_push(b.current, el.p[0]);
                cur = el.p[0];
                break;
            case PathElKind::QuadTo:
            case PathElKind::CubicTo: {
                PathSeg seg = el.kind == PathElKind::QuadTo ? PathSeg::quad(cur, el.p[0], el.p[1])
                                                            : PathSeg::cubic(cur, el.p[0], el.p[1], el.p[2]);
                flat.clear();
                flatten_seg(seg, kPolylineTolerance, flat);
                for (Point p : flat) {
                    if (b.overflow) break;
                    if (++b.counter > kPolylinePointLimit) {
                        b.overflow = true;
                        break;
                    }
                    if (b.current.points.empty()) geom_polyline_push(b.current, cur);
                    geom_polyline_push(b.current, p);
                }
                if (b.overflow) return std::nullopt;
                // Taken from the segment, not from the last stored point, since the push may have
                // dropped a point that was too close.
                cur = seg.end();
                break;
            }
            case PathElKind::ClosePath:
                ++b.counter;
                // The start is pushed before the flag is set, so the closing edge counts towards
                // the length; it is dropped if the path is already there. Finishing comes last
                // because it moves the polyline away.
                geom_polyline_push(b.current, start);
                b.current.closed = b.current.points.size() > 2;
                geom_polyline_finish(b);
                cur = start;
                break;
        }
    }
    // Stores the last subpath when it was left open. The counter is tested again below because the
    // loop tests it only before each element.
    geom_polyline_finish(b);
    if (b.counter > kPolylinePointLimit) return std::nullopt;
    return std::move(b.finished);
}

std::optional<PolylineSample> geom_polyline_point_at(const Polyline& pl, double t) {
    std::size_t n = pl.points.size();
    // Mismatched lists can only come from hand-built polylines; refuse rather than read past an end.
    if (n == 0 || pl.lengths.size() != n || !std::isfinite(t)) return std::nullopt;
    double total = pl.lengths.back();
    if (!(total > 1e-9)) return std::nullopt;
    double s = std::clamp(t, 0.0, 1.0) * total;
    // Finds the first point beyond s; the segment ends there. With lengths {0, 3, 7} and t = 0.5,
    // s = 3.5 gives i = 2 and u = 0.5 / 4 = 0.125. At t = 1 the search runs off the end, and the
    // clamp brings i back to 2 with u = 1.
    std::size_t k = std::upper_bound(pl.lengths.begin(), pl.lengths.end(), s) - pl.lengths.begin();
    std::size_t i = std::clamp<std::size_t>(k, 1, std::max<std::size_t>(n - 1, 1));
    if (i >= n) return PolylineSample{pl.points[0], {0, 0}};  // a single point has no segment
    double span = pl.lengths[i] - pl.lengths[i - 1];
    double u = span > 1e-12 ? std::clamp((s - pl.lengths[i - 1]) / span, 0.0, 1.0) : 0.0;
    Point a = pl.points[i - 1], b = pl.points[i], d = b - a;
    double len = std::max(length(d), 1e-12);
    // The second value is the unit direction turned a quarter: a segment along +x gives (0, 1).
    return PolylineSample{lerp(a, b, u), Point{-d.y / len, d.x / len}};
}

std::optional<PolylineNearest> geom_polyline_nearest(const Polyline& pl, Point q) {
    std::size_t n = pl.points.size();
    if (pl.lengths.empty() || pl.lengths.size() != n || n < 2 || !is_finite(q)) return std::nullopt;
    double total = pl.lengths.back();
    if (!(total > 1e-9)) return std::nullopt;
    PolylineNearest best;
    bool have = false;
    for (std::size_t i = 1; i < n; ++i) {
        Point a = pl.points[i - 1], v = pl.points[i] - a;
        double v2 = dot(v, v);
        // Projects q onto the segment and clamps to its ends; a segment too short to divide by
        // counts as its start point.
        double u = v2 > 1e-18 ? std::clamp(dot(q - a, v) / v2, 0.0, 1.0) : 0.0;
        double dist = distance(a + v * u, q);
        // The strict comparison keeps the earliest segment on a tie.
        if (!have || dist < best.distance) {
            // Position as a fraction of total length: with lengths {0, 3, 7}, halfway along the
            // second segment is (3 + 2) / 7.
            best = {(pl.lengths[i - 1] + u * std::sqrt(v2)) / total, dist};
            have = true;
        }
    }
    return best;
}

std::vector<BezPath> geom_split_subpaths(const BezPath& path) {
    std::vector<BezPath> out;
    BezPath cur;
    for (const PathEl& el : path) {
        // Only a move starts a new piece, so elements that follow a close without one stay in the
        // same piece.
        if (el.kind == PathElKind::MoveTo && !cur.empty()) out.push_back(std::exchange(cur, BezPath{}));
        cur.push(el);
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

}  // namespace zelto
