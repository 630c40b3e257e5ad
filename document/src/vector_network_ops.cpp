/*
 * Builds vector networks from paths or point lists, and reads them back as region outlines,
 * winding numbers, handle kinds and a topology hash. Everything is linked by index: a segment
 * names two vertices, and a region's loops list segments. Finding the region at a point asks each
 * region for its winding number, which in turn rebuilds that region's outline segment by segment.
 * Indices may point past the end of their list, so the outline code checks them, and dropping bad
 * segments renumbers the loops to match.
 */
#include "zelto/document/vector_network_ops.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/siphash.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/base/ascii.hpp"

namespace zelto {
namespace {

using Loop = std::vector<std::uint64_t>;

// The state of doc_network_from_path while it reads elements.
struct PathReader {
    VectorNetwork net;
    std::uint64_t cur = 0;
    std::uint64_t start = 0;
    // Segment indices of the subpath being read. They become a loop only if the subpath closes;
    // otherwise the segments stay in net without a region.
    Loop open;
    std::vector<Loop> closed;

    Point pos(std::uint64_t v) const { return doc_vertex_pos(net.vertices[v]); }

    std::uint64_t add_vertex(Point p) {
        Vertex v;
        v.x = p.x;
        v.y = p.y;
        net.vertices.push_back(v);
        return net.vertices.size() - 1;
    }

    void add_segment(Point to, Point ta, Point tb) {
        const std::uint64_t v = add_vertex(to);
        net.segments.push_back({cur, v, ta, tb});
        open.push_back(net.segments.size() - 1);
        cur = v;
    }

    // Ends every segment arriving at the current (last) vertex on the start vertex instead.
    void merge_current_into_start() {
        // Segments refer to vertices by index, so they are redirected before the vertex goes. Only
        // the last vertex may be popped, since removing an earlier one would shift the indices
        // after it.
        for (auto& s : net.segments)
            if (s.b == cur) s.b = start;
        if (cur + 1 == net.vertices.size()) net.vertices.pop_back();
    }

    bool near_start() const { return distance(pos(cur), pos(start)) <= kNetworkMergeDistance; }

    // Treats a subpath that ends where it began as closed even without a ClosePath. One segment is
    // not enough, and after an explicit close cur equals start, so nothing is closed twice.
    void implicit_close() {
        if (open.size() < 2 || cur == start || cur + 1 != net.vertices.size() || !near_start()) return;
        merge_current_into_start();
        closed.push_back(std::move(open));
        open.clear();
        cur = start;
    }

    void close() {
        // For (0,0), (10,0), (10,10) and a close, a gap wider than kNetworkMergeDistance is
        // bridged by the straight segment {2, 0}, and the loop is {0, 1, 2}. If the path had also
        // drawn back to (0,0), vertex 3 would be merged into 0, giving the same three segments.
        if (cur != start) {
            if (near_start()) {
                merge_current_into_start();
            } else {
                net.segments.push_back({cur, start, {}, {}});
                open.push_back(net.segments.size() - 1);
            }
        }
        if (!open.empty()) {
            closed.push_back(std::move(open));
            open.clear();
        }
        cur = start;
    }
};

}  // namespace

VectorNetwork doc_network_from_path(const BezPath& path) {
    PathReader r;
    bool started = false;
    for (const PathEl& el : path) {
        if (el.kind == PathElKind::MoveTo) {
            if (started) r.implicit_close();
            r.open.clear();
            r.cur = r.start = r.add_vertex(el.p[0]);
            started = true;
            continue;
        }
        if (!started) continue;
        const Point p0 = r.pos(r.cur);
        switch (el.kind) {
            case PathElKind::LineTo: r.add_segment(el.p[0], {}, {}); break;
            case PathElKind::QuadTo: {
                const Point c = el.p[0], p = el.p[1];
                // The quadratic becomes the equal cubic, whose handles reach two thirds of the way
                // from each end to the control point. With p0 (0,0), c (3,3) and p (6,0), ta is
                // (2,2) and tb is (-2,2), each relative to its own end.
                const Point ta = (p0 + (c - p0) * (2.0 / 3.0)) - p0;
                const Point tb = (p + (c - p) * (2.0 / 3.0)) - p;
                r.add_segment(p, ta, tb);
                break;
            }
            case PathElKind::CubicTo: r.add_segment(el.p[2], el.p[0] - p0, el.p[1] - el.p[2]); break;
            case PathElKind::ClosePath: r.close(); break;
            case PathElKind::MoveTo: break;
        }
    }
    if (started) r.implicit_close();
    // All closed subpaths share one region, so under the nonzero rule a subpath wound the other
    // way inside another cuts a hole.
    if (!r.closed.empty()) r.net.regions.push_back(Region{std::move(r.closed), WindingRule::nonZero});
    // net is a member, not a local variable, so without the move it would be copied.
    return std::move(r.net);
}

VectorNetwork doc_network_from_points(std::span<const Point> points, bool closed) {
    VectorNetwork net;
    for (Point p : points) {
        Vertex v;
        v.x = p.x;
        v.y = p.y;
        net.vertices.push_back(v);
    }
    for (std::size_t i = 1; i < points.size(); ++i) net.segments.push_back({i - 1, i, {}, {}});
    // Two points enclose no area, so closed has an effect only from three points on.
    if (closed && points.size() > 2) {
        net.segments.push_back({points.size() - 1, 0, {}, {}});
        Loop loop(net.segments.size());
        for (std::size_t i = 0; i < loop.size(); ++i) loop[i] = i;
        net.regions.push_back(Region{{std::move(loop)}, WindingRule::nonZero});
    }
    return net;
}

void doc_segment_append(const VectorNetwork& net, const Segment& s, bool forward, BezPath& path) {
    // Indices come from files unchecked; callers test the ends, and this stays safe if one forgets.
    if (!doc_segment_ends_exist(net, s)) return;
    // The path must already stand at the starting end. Going backwards, the two handles swap
    // places so that the same curve is traced from b to a.
    const Point a = doc_vertex_pos(net.vertices[s.a]);
    const Point b = doc_vertex_pos(net.vertices[s.b]);
    if (doc_segment_is_line(s)) {
        path.line_to(forward ? b : a);
    } else if (forward) {
        path.cubic_to(a + s.ta, b + s.tb, b);
    } else {
        path.cubic_to(b + s.tb, a + s.ta, a);
    }
}

std::optional<BezPath> doc_region_path(const VectorNetwork& net, std::size_t region) {
    if (region >= net.regions.size()) return std::nullopt;
    const auto& segs = net.segments;
    BezPath path;
    for (const Loop& loop : net.regions[region].loops) {
        if (loop.empty() || loop[0] >= segs.size()) continue;
        const Segment& first = segs[loop[0]];
        std::uint64_t cur = first.a;
        // A loop lists segments without their direction, so the first is turned to meet the
        // second. If the first is 1-0 and the second 1-2, vertex 0 is not shared, so the walk
        // starts there and runs 0, 1, 2.
        if (loop.size() >= 2 && loop[1] < segs.size()) {
            const Segment& second = segs[loop[1]];
            if (!(first.b == second.a || first.b == second.b)) cur = first.b;
        }
        bool emitted = false;
        Point last_end{};
        for (std::uint64_t idx : loop) {
            if (idx >= segs.size()) continue;
            const Segment& s = segs[idx];
            bool forward = true;
            if (cur == s.a) {
                cur = s.b;
            } else if (cur == s.b) {
                forward = false;
                cur = s.a;
            } else {
                cur = s.b;
            }
            // Checked after cur has moved on, so the walk keeps its direction past a segment that
            // cannot be drawn.
            if (!doc_segment_ends_exist(net, s)) continue;
            const Point from = doc_vertex_pos(net.vertices[forward ? s.a : s.b]);
            if (!emitted) {
                path.move_to(from);
            } else if (!(from == last_end)) {
                path.line_to(from);
            }
            doc_segment_append(net, s, forward, path);
            last_end = doc_vertex_pos(net.vertices[forward ? s.b : s.a]);
            emitted = true;
        }
        if (emitted) path.close_path();
    }
    if (path.empty()) return std::nullopt;
    return path;
}

std::optional<std::int32_t> doc_region_winding(const VectorNetwork& net, std::size_t region, Point p) {
    if (region >= net.regions.size()) return std::nullopt;
    auto path = doc_region_path(net, region);
    // The region exists but draws nothing, which counts as outside; nullopt is kept for a region
    // index that does not exist.
    if (!path) return 0;
    return path_winding(*path, p);
}

std::optional<std::size_t> doc_region_at(const VectorNetwork& net, Point p) {
    if (!is_finite(p)) return std::nullopt;
    for (std::size_t i = net.regions.size(); i-- > 0;) {
        const std::int32_t w = doc_region_winding(net, i, p).value_or(0);
        // The remainder is compared with 0, not 1, because -1 % 2 is -1.
        const bool inside = net.regions[i].winding == WindingRule::evenOdd ? (w % 2 != 0) : w != 0;
        if (inside) return i;
    }
    return std::nullopt;
}

std::vector<std::uint64_t> doc_region_vertices(const VectorNetwork& net, std::size_t region) {
    std::vector<std::uint64_t> out;
    if (region >= net.regions.size()) return out;
    for (const Loop& loop : net.regions[region].loops)
        for (std::uint64_t idx : loop)
            if (idx < net.segments.size()) {
                // Only vertices that exist: a caller indexes the vertex list with them.
                for (std::uint64_t v : {net.segments[idx].a, net.segments[idx].b})
                    if (v < net.vertices.size()) out.push_back(v);
            }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void doc_network_drop_bad_segments(VectorNetwork& net) {
    const std::size_t old_count = net.segments.size();
    // Old index to new, empty for a dropped segment. If the middle one of three is bad, 0 stays 0
    // and 2 becomes 1: loop {0, 2} turns into {0, 1}, and a loop that uses 1 is removed.
    std::vector<std::optional<std::uint64_t>> map(old_count);
    std::vector<Segment> kept;
    kept.reserve(old_count);
    for (std::size_t i = 0; i < old_count; ++i) {
        if (doc_segment_ends_exist(net, net.segments[i])) {
            map[i] = kept.size();
            kept.push_back(net.segments[i]);
        }
    }
    const bool all_kept = kept.size() == old_count;
    for (Region& r : net.regions) {
        // Runs even when no segment was dropped, since a loop may name an index past the end. It
        // must come before the renumbering, which dereferences map[e]. A region left with no loops
        // stays, so region indices do not shift.
        std::erase_if(r.loops, [&](const Loop& loop) {
            return std::any_of(loop.begin(), loop.end(), [&](std::uint64_t e) { return e >= old_count || !map[e]; });
        });
        if (!all_kept)
            for (Loop& loop : r.loops)
                for (auto& e : loop) e = *map[e];
    }
    if (!all_kept) net.segments = std::move(kept);
}

HandleMirroring doc_vertex_mirroring(const VectorNetwork& net, std::size_t vertex) {
    if (vertex < net.vertices.size() && net.vertices[vertex].mirror) return *net.vertices[vertex].mirror;
    std::vector<Point> handles;
    for (const Segment& s : net.segments) {
        if (s.a == vertex) {
            handles.push_back(s.ta);
        } else if (s.b == vertex) {
            handles.push_back(s.tb);
        }
        if (handles.size() > 2) return HandleMirroring::none;
    }
    if (handles.size() != 2) return HandleMirroring::none;
    const double g = length(handles[0]);
    const double h = length(handles[1]);
    if (!(g >= 1e-9) || !(h >= 1e-9)) return HandleMirroring::none;
    // Cosine and sine of the angle between the handles. (10,0) and (-10,0) give c = -1, s = 0 and
    // equal lengths, so angleAndLength; with (-20,0) the lengths differ and only angle remains.
    // The sine limit is the tighter one, and the cosine tells opposite directions from equal ones.
    const double c = dot(handles[0], handles[1]) / (g * h);
    const double s = cross(handles[0], handles[1]) / (g * h);
    if (c <= -0.999 && std::abs(s) <= 0.001)
        return std::abs(g - h) <= std::max({g, h, 1.0}) * 1e-6 ? HandleMirroring::angleAndLength
                                                               : HandleMirroring::angle;
    return HandleMirroring::none;
}

std::optional<HandleMirroring> doc_parse_handle_mirroring(std::string_view text) {
    if (ascii_iequal(text, "none")) return HandleMirroring::none;
    if (ascii_iequal(text, "angle")) return HandleMirroring::angle;
    if (ascii_iequal(text, "angleAndLength")) return HandleMirroring::angleAndLength;
    return std::nullopt;
}

// Covers indices only: moving a vertex, bending a handle or changing a winding rule leaves the
// hash as it is. Counts go in first so that lists cannot run together: loops {0,1},{2} and
// {0},{1,2} would otherwise feed the same numbers.
std::uint64_t doc_network_topology_hash(const VectorNetwork& net) {
    detail::SipHasher<1, 3> h;
    h.write_u64(net.segments.size());
    for (const Segment& s : net.segments) {
        h.write_u64(s.a);
        h.write_u64(s.b);
    }
    h.write_u64(net.regions.size());
    for (const Region& r : net.regions) {
        h.write_u64(r.loops.size());
        for (const Loop& loop : r.loops) {
            h.write_u64(loop.size());
            for (std::uint64_t e : loop) h.write_u64(e);
        }
    }
    return h.finish();
}

}  // namespace zelto
