/*
 * Turns a path into polylines measured by arc length, so that a point and normal can be looked up
 * at a given fraction of a line. Elements feed a builder that drops near-repeated points, adds up
 * lengths and hands over a line at each move-to or close. One counter runs over the whole path, so
 * many small subpaths use up the limit just as one long curve does.
 */
#include "stroke_sampling.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/curves/flatten.hpp"

namespace zelto::stroke_detail {
namespace {

constexpr std::size_t kPointLimit = 40000;
constexpr double kTolerance = 0.05;

struct Builder {
    std::vector<SampledLine> done;
    SampledLine cur;
    std::size_t counter = 0;
    bool overflow = false;

    void push(Point p) {
        if (cur.points.empty()) {
            cur.points.push_back(p);
            cur.lengths.push_back(0);
            return;
        }
        const double d = distance(cur.points.back(), p);
        // Written negated so that a NaN distance is dropped too. Skipping tiny steps keeps
        // neighbouring points apart, which sample_at needs for its direction.
        if (!(d > 1e-9)) return;
        cur.points.push_back(p);
        cur.lengths.push_back(cur.lengths.back() + d);
    }
    void finish() {
        SampledLine line = std::move(cur);
        cur = SampledLine{};
        if (line.points.size() >= 2) done.push_back(std::move(line));
    }
};

}  // namespace

bool path_coords_valid(const BezPath& path) {
    for (const PathEl& el : path)
        for (int i = 0; i < el.point_count(); ++i)
            if (!(std::abs(el.p[i].x) < 1e9) || !(std::abs(el.p[i].y) < 1e9)) return false;
    return true;
}

std::optional<std::vector<SampledLine>> sample_path(const BezPath& path) {
    if (!path_coords_valid(path) || path.size() > kPointLimit) return std::nullopt;
    Builder b;
    Point start{}, cur{};
    std::vector<Point> flat;
    for (const PathEl& el : path) {
        if (b.counter > kPointLimit) return std::nullopt;
        switch (el.kind) {
            case PathElKind::MoveTo:
                ++b.counter;
                b.finish();
                start = cur = el.p[0];
                b.push(el.p[0]);
                break;
            case PathElKind::LineTo:
                ++b.counter;
                // After a close the builder is empty, so a draw without a move-to starts a new
                // line from the point closed to.
                if (b.cur.points.empty()) b.push(cur);
                b.push(el.p[0]);
                cur = el.p[0];
                break;
            case PathElKind::QuadTo:
            case PathElKind::CubicTo: {
                const PathSeg s = el.kind == PathElKind::QuadTo ? PathSeg::quad(cur, el.p[0], el.p[1])
                                                                : PathSeg::cubic(cur, el.p[0], el.p[1], el.p[2]);
                flat.clear();
                flatten_seg(s, kTolerance, flat);
                for (Point p : flat) {
                    if (b.overflow) break;
                    // Checked for each flattened point, because one curve alone can pass the
                    // limit.
                    if (++b.counter > kPointLimit) {
                        b.overflow = true;
                        break;
                    }
                    if (b.cur.points.empty()) b.push(cur);
                    b.push(p);
                }
                if (b.overflow) return std::nullopt;
                cur = s.end();
                break;
            }
            case PathElKind::ClosePath:
                ++b.counter;
                b.push(start);
                // The flag has to be set before finish, which moves the line out. The start point
                // has been pushed again by then, so the length includes the closing edge.
                b.cur.closed = b.cur.points.size() > 2;
                b.finish();
                cur = start;
                break;
        }
    }
    b.finish();
    if (b.counter > kPointLimit) return std::nullopt;
    return std::move(b.done);
}

std::optional<PointNormal> sample_at(const SampledLine& line, double t) {
    const std::size_t n = line.points.size();
    if (n == 0 || !std::isfinite(t) || !(line.length() > 1e-9)) return std::nullopt;
    const double s = std::clamp(t, 0.0, 1.0) * line.length();
    // Finds the end index of the span holding s. With lengths 0, 3, 7 and t 0.5, s is 3.5, i is 2
    // and u is 0.125. At t 1 the search runs past the last entry, and the clamp brings i back to 2
    // with u 1.
    const std::size_t k = static_cast<std::size_t>(std::upper_bound(line.lengths.begin(), line.lengths.end(), s) -
                                                   line.lengths.begin());
    const std::size_t i = std::clamp<std::size_t>(k, 1, std::max<std::size_t>(n - 1, 1));
    const double span = line.lengths[i] - line.lengths[i - 1];
    double u = span > 1e-12 ? std::clamp((s - line.lengths[i - 1]) / span, 0.0, 1.0) : 0.0;
    const Point a = line.points[i - 1], b = line.points[i];
    const Point d = b - a;
    const double len = std::max(length(d), 1e-12);
    return PointNormal{lerp(a, b, u), Point{-d.y / len, d.x / len}};
}

}  // namespace zelto::stroke_detail
