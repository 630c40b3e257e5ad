/*
 * Edits a vector network in place: splitting, cutting, connecting, merging, deleting and healing,
 * plus grouping its vertices into connected parts and copying a part out. Vertices, segments and
 * region loops refer to each other by index, so an edit that removes something must renumber what
 * points at it: segments go first, with the loops rewritten through an old-to-new map, and then
 * the vertices they left. New items are appended, and callers use that to find them. Edits that
 * can open a loop finish with vec_normalize_loops, which turns the gap to the loop's start.
 */
#include "areas/vector/topology.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>

#include "zelto/document/vector_network_ops.hpp"

namespace zelto {

namespace {

using Loop = std::vector<std::uint64_t>;

bool shares_vertex(const VectorNetwork& net, std::uint64_t s, std::uint64_t t) {
    // An index out of range counts as touching nothing, so it reads as a gap in the loop.
    if (s >= net.segments.size() || t >= net.segments.size()) return false;
    const Segment& a = net.segments[s];
    const Segment& b = net.segments[t];
    return a.a == b.a || a.a == b.b || a.b == b.a || a.b == b.b;
}

// Whether the loop's walk passes each entry from its start to its end, as the region outline does.
std::vector<bool> walk_forward(const VectorNetwork& net, const Loop& loop) {
    // Entries that cannot be followed stay marked as forward.
    std::vector<bool> out(loop.size(), true);
    const auto& segs = net.segments;
    if (loop.empty() || loop[0] >= segs.size()) return out;
    std::uint64_t cur = segs[loop[0]].a;
    if (loop.size() >= 2 && loop[1] < segs.size()) {
        const Segment& second = segs[loop[1]];
        // The walk starts at the first segment's `a`, unless its `b` does not touch the second
        // entry; then it must run the other way. With segments 0 = (0,1) and 1 = (2,1), loop {0,
        // 1} starts at vertex 0, passes 0 forward, reaches vertex 1 and passes 1 backward.
        if (!(segs[loop[0]].b == second.a || segs[loop[0]].b == second.b)) cur = segs[loop[0]].b;
    }
    for (std::size_t i = 0; i < loop.size(); ++i) {
        if (loop[i] >= segs.size()) continue;
        const Segment& s = segs[loop[i]];
        if (cur == s.a) cur = s.b;
        else if (cur == s.b) {
            out[i] = false;
            // The last branch handles a gap: the entry touches neither end of the walk so far, so
            // it is taken as forward and the walk resumes from its `b`.
            cur = s.a;
        } else cur = s.b;
    }
    return out;
}

Vertex fresh_at(Point p) {
    Vertex v;
    v.x = p.x;
    v.y = p.y;
    return v;
}

Vertex copy_of(const Vertex& v) {
    Vertex c = v;
    // All other fields are kept. Mirroring ties the two handles at a vertex together, and a copy
    // made by a cut takes over just one segment end.
    c.mirror.reset();
    return c;
}

Point mix(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
double len(Point a) { return std::hypot(a.x, a.y); }

// Incident segments of a vertex in ascending order, with whether the vertex is their start.
std::vector<std::pair<std::uint64_t, bool>> incident_pairs(const VectorNetwork& net, std::uint64_t v) {
    std::vector<std::pair<std::uint64_t, bool>> out;
    // A segment from the vertex to itself is listed once, as a start, so each index appears at
    // most once and the list can serve as a sorted set of segments.
    for (std::uint64_t i = 0; i < net.segments.size(); ++i) {
        if (net.segments[i].a == v) out.emplace_back(i, true);
        else if (net.segments[i].b == v) out.emplace_back(i, false);
    }
    return out;
}

// Rewrites the loops through a segment map (none: removed); loops under two entries and regions
// without loops go. `bridge` replaces the first removed entry of each loop.
void rewrite_loops(VectorNetwork& net, const std::vector<std::optional<std::uint64_t>>& map,
                   std::optional<std::uint64_t> bridge = std::nullopt) {
    for (Region& r : net.regions) {
        for (Loop& loop : r.loops) {
            Loop out;
            out.reserve(loop.size());
            bool bridged = false;
            for (std::uint64_t s : loop) {
                // When vertex 2 of a square is healed away, loop {0, 1, 2, 3} loses 1 and 2, 3
                // becomes 1 and the bridge is 2, giving {0, 2, 1}. The second removed entry adds
                // nothing, so the bridge enters a loop once. Entries beyond the map are dropped.
                if (s < map.size() && map[s]) out.push_back(*map[s]);
                else if (s < map.size() && bridge && !bridged) {
                    out.push_back(*bridge);
                    bridged = true;
                }
            }
            loop = std::move(out);
        }
        std::erase_if(r.loops, [](const Loop& l) { return l.size() < 2; });
    }
    std::erase_if(net.regions, [](const Region& r) { return r.loops.empty(); });
}

// Removes a vertex that no segment uses any more; later indices move down by one.
void drop_vertex(VectorNetwork& net, std::uint64_t v) {
    // A segment still using v would silently point at the vertex that moves into its place, so
    // callers remove or redirect those first.
    net.vertices.erase(net.vertices.begin() + static_cast<std::ptrdiff_t>(v));
    for (Segment& s : net.segments) {
        if (s.a > v) --s.a;
        if (s.b > v) --s.b;
    }
}

// Removes the segments in `sorted` (ascending, distinct, in range); the map of old to new indices.
std::vector<std::optional<std::uint64_t>> erase_segments(VectorNetwork& net, const std::vector<std::uint64_t>& sorted) {
    // Sized by the old count; a removed segment stays empty in it.
    std::vector<std::optional<std::uint64_t>> map(net.segments.size());
    std::vector<Segment> kept;
    kept.reserve(net.segments.size() - sorted.size());
    std::size_t k = 0;
    for (std::uint64_t i = 0; i < net.segments.size(); ++i) {
        // One cursor moves through `sorted`. An unsorted or repeated entry would block it, and the
        // entries after it would never be removed.
        if (k < sorted.size() && sorted[k] == i) {
            ++k;
            continue;
        }
        map[i] = kept.size();
        kept.push_back(net.segments[i]);
    }
    net.segments = std::move(kept);
    return map;
}

// Makes a caller's index list fit for erase_segments and for removal from the back: out of range
// entries and duplicates are dropped, the rest ascends.
std::vector<std::uint64_t> valid_sorted(const std::vector<std::uint64_t>& list, std::size_t count) {
    std::vector<std::uint64_t> out;
    for (std::uint64_t i : list)
        if (i < count) out.push_back(i);
    std::ranges::sort(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Handles of the bridge from t to w that passes through `v`, fitted to the old handles' directions.
std::pair<Point, Point> heal_handles(Point tp, Point wp, Point vp, Point old_t, Point old_w) {
    // A handle too short to have a direction borrows that of the chord to the removed vertex. If
    // that is too short as well, there is nothing to fit and the old handles are returned.
    auto direction = [&](Point handle, Point from) -> std::optional<Point> {
        double l = len(handle);
        if (l > 1e-9) return Point{handle.x / l, handle.y / l};
        const Point chord = sub(vp, from);
        l = len(chord);
        if (l > 1e-9) return Point{chord.x / l, chord.y / l};
        return std::nullopt;
    };
    const auto dt = direction(old_t, tp), dw = direction(old_w, wp);
    if (!dt || !dw) return {old_t, old_w};
    const double lt = len(sub(vp, tp)), lw = len(sub(vp, wp));
    // The parameter at which the bridge should pass `vp`, by chord lengths: with lt = 3 and lw =
    // 1, y is 0.75 and x is 0.25.
    const double y = lt / std::max(lt + lw, 1e-12), x = 1 - y;
    // Only the handle lengths are unknown. Setting the cubic at y equal to `vp` and moving the
    // known end point terms (weights kt and kw) to the right leaves alpha * p + beta * q = r, two
    // equations for two lengths.
    const Point p{3 * x * x * y * dt->x, 3 * x * x * y * dt->y};
    const Point q{3 * x * y * y * dw->x, 3 * x * y * y * dw->y};
    const double kt = x * x * x + 3 * x * x * y, kw = 3 * x * y * y + y * y * y;
    const Point r{vp.x - kt * tp.x - kw * wp.x, vp.y - kt * tp.y - kw * wp.y};
    const double det = p.x * q.y - p.y * q.x;
    double alpha = 0, beta = 0;
    // The test is relative to the vectors' sizes. Near-parallel directions have no stable
    // solution, so both handles then share the one length that fits best by least squares.
    if (std::abs(det) > 1e-9 * len(p) * len(q)) {
        alpha = (r.x * q.y - r.y * q.x) / det;
        beta = (p.x * r.y - p.y * r.x) / det;
    } else {
        const Point pq{p.x + q.x, p.y + q.y};
        alpha = beta = (r.x * pq.x + r.y * pq.y) / std::max(pq.x * pq.x + pq.y * pq.y, 1e-12);
    }
    // A length of zero or less would collapse a handle or turn it round, so the old handles are
    // kept instead.
    if (!std::isfinite(alpha) || !std::isfinite(beta) || !(alpha > 0) || !(beta > 0)) return {old_t, old_w};
    return {Point{alpha * dt->x, alpha * dt->y}, Point{beta * dw->x, beta * dw->y}};
}

}  // namespace

// Rotates each loop so that the first break found, an entry sharing no vertex with the one before
// it, comes at the front. Cut between 1 and 2, loop {0, 1, 2, 3} becomes {2, 3, 0, 1}. A loop
// without a break is left as it is.
void vec_normalize_loops(VectorNetwork& net) {
    for (Region& r : net.regions)
        for (Loop& loop : r.loops) {
            if (loop.size() < 2) continue;
            for (std::size_t p = 0; p < loop.size(); ++p) {
                // The first entry is compared with the last, so a loop whose break is already at
                // its start rotates by zero.
                const std::uint64_t before = loop[p == 0 ? loop.size() - 1 : p - 1];
                if (!shares_vertex(net, loop[p], before)) {
                    std::rotate(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(p), loop.end());
                    break;
                }
            }
        }
}

// The first part keeps the segment's index; the second part and the new vertex are appended last.
// Callers in the tools and vec_cut_segment rely on this. Returns the new vertex, or nothing for a
// bad index or a missing end.
std::optional<std::uint64_t> vec_split_segment(VectorNetwork& net, std::uint64_t segment, double t) {
    if (segment >= net.segments.size() || !doc_segment_ends_exist(net, net.segments[segment])) return std::nullopt;
    // Neither part can be empty: 0 becomes 0.01, and a t that is not finite falls back to the
    // middle.
    t = std::isfinite(t) ? std::clamp(t, 0.01, 0.99) : 0.5;
    // Walk directions are read before anything changes.
    std::vector<std::vector<bool>> directions;
    // Once `first.b` is redirected, the segment no longer touches its old neighbour and the walk
    // could not be followed.
    for (const Region& r : net.regions)
        for (const Loop& loop : r.loops) directions.push_back(walk_forward(net, loop));
    const Segment old = net.segments[segment];
    const Point p0 = doc_vertex_pos(net.vertices[old.a]), p3 = doc_vertex_pos(net.vertices[old.b]);
    // Stored handles are offsets from their own end, so they become points for the interpolation
    // and offsets again afterwards.
    const Point p1{p0.x + old.ta.x, p0.y + old.ta.y}, p2{p3.x + old.tb.x, p3.y + old.tb.y};
    // De Casteljau's construction. For a straight segment t is still the cubic's parameter, not a
    // share of its length: from (0,0) to (10,0) with zero handles, t = 0.25 puts the new vertex at
    // x = 1.5625.
    const Point a1 = mix(p0, p1, t), b1 = mix(p1, p2, t), c1 = mix(p2, p3, t);
    const Point a2 = mix(a1, b1, t), b2 = mix(b1, c1, t);
    const Point mid = mix(a2, b2, t);
    const std::uint64_t n = net.vertices.size();
    const std::uint64_t appended = net.segments.size();
    Vertex nv = fresh_at(mid);
    Segment second{n, old.b, {0, 0}, {0, 0}};
    // This reference must not be used after the push_back below, which may move the segments.
    Segment& first = net.segments[segment];
    first.b = n;
    if (!doc_segment_is_line(old)) {
        first.ta = sub(a1, p0);
        first.tb = sub(a2, mid);
        second.ta = sub(b2, mid);
        second.tb = sub(c1, p3);
        // The two new handles lie on one line through `mid` but usually differ in length, so only
        // the angle is mirrored.
        nv.mirror = HandleMirroring::angle;
    }
    net.vertices.push_back(nv);
    net.segments.push_back(second);
    std::size_t k = 0;
    for (Region& r : net.regions)
        for (Loop& loop : r.loops) {
            // Advances for every loop, also those without the segment, to stay in step with the
            // order in which the directions were collected.
            const std::vector<bool>& fwd = directions[k++];
            auto at = std::ranges::find(loop, segment);
            if (at == loop.end()) continue;
            const auto i = static_cast<std::size_t>(at - loop.begin());
            // A loop walked backwards meets the second part first. Splitting 1 in {0, 1, 2} with 3
            // appended gives {0, 1, 3, 2} forwards and {0, 3, 1, 2} backwards.
            loop.insert(fwd[i] ? at + 1 : at, appended);
        }
    return n;
}

// Splits the segment and then gives the second part its own vertex at the same place, so the two
// parts touch but are not joined. Returns the first part's end and the second part's start.
std::optional<std::pair<std::uint64_t, std::uint64_t>> vec_cut_segment(VectorNetwork& net, std::uint64_t segment,
                                                                       double t) {
    const auto n = vec_split_segment(net, segment, t);
    if (!n) return std::nullopt;
    const std::uint64_t c = net.vertices.size();
    net.vertices.push_back(copy_of(net.vertices[*n]));
    // The last segment is the second part that the split has just appended.
    net.segments.back().a = c;
    net.vertices[*n].mirror.reset();
    vec_normalize_loops(net);
    return std::pair{*n, c};
}

// The first incident segment keeps the vertex, and each further one moves to a copy at the same
// position. A vertex with three segments out of n vertices yields {vertex, n, n + 1}. An unknown
// vertex yields an empty list.
std::vector<std::uint64_t> vec_cut_vertex(VectorNetwork& net, std::uint64_t vertex) {
    if (vertex >= net.vertices.size()) return {};
    std::vector<std::uint64_t> out{vertex};
    const auto ends = incident_pairs(net, vertex);
    for (std::size_t i = 1; i < ends.size(); ++i) {
        const std::uint64_t c = net.vertices.size();
        net.vertices.push_back(copy_of(net.vertices[vertex]));
        Segment& s = net.segments[ends[i].first];
        if (ends[i].second) s.a = c;
        else s.b = c;
        out.push_back(c);
    }
    net.vertices[vertex].mirror.reset();
    vec_normalize_loops(net);
    return out;
}

// Adds a segment and, if that closes a chain through two open ends, a region for it. Returns the
// segment's index, or nothing when the ends are equal or out of range; a handle that is not finite
// becomes zero.
std::optional<std::uint64_t> vec_connect(VectorNetwork& net, std::uint64_t a, std::uint64_t b, Point ta, Point tb) {
    if (a == b || a >= net.vertices.size() || b >= net.vertices.size()) return std::nullopt;
    auto clean = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y) ? p : Point{0, 0}; };
    // Counted before the push, as the new segment would itself raise both counts to two.
    const bool open_ends = incident_pairs(net, a).size() == 1 && incident_pairs(net, b).size() == 1;
    const std::uint64_t n = net.segments.size();
    net.segments.push_back(Segment{a, b, clean(ta), clean(tb)});
    if (!open_ends) return n;
    // The chain from b back to a, found breadth first over the other segments.
    std::vector<std::vector<std::uint64_t>> at(net.vertices.size());
    // Stops short of the new segment, which would otherwise be found at once as the way from b to
    // a.
    for (std::uint64_t i = 0; i < n; ++i) {
        const Segment& s = net.segments[i];
        if (!doc_segment_ends_exist(net, s)) continue;
        at[s.a].push_back(i);
        if (s.b != s.a) at[s.b].push_back(i);
    }
    // The segment by which each vertex was first reached; it lets the chain be traced back from a.
    std::vector<std::optional<std::uint64_t>> via(net.vertices.size());
    std::vector<bool> seen(net.vertices.size(), false);
    std::deque<std::uint64_t> queue{b};
    seen[b] = true;
    while (!queue.empty() && !seen[a]) {
        const std::uint64_t v = queue.front();
        queue.pop_front();
        for (std::uint64_t s : at[v]) {
            const std::uint64_t w = net.segments[s].a == v ? net.segments[s].b : net.segments[s].a;
            if (seen[w]) continue;
            seen[w] = true;
            via[w] = s;
            queue.push_back(w);
        }
    }
    if (!seen[a]) return n;
    std::vector<std::uint64_t> chain;
    for (std::uint64_t v = a; v != b;) {
        const std::uint64_t s = *via[v];
        chain.push_back(s);
        v = net.segments[s].a == v ? net.segments[s].b : net.segments[s].a;
    }
    std::reverse(chain.begin(), chain.end());  // from b to a
    // A chain that shares even one segment with an existing loop gets no second region.
    for (const Region& r : net.regions)
        for (const Loop& loop : r.loops)
            for (std::uint64_t s : loop)
                if (std::ranges::find(chain, s) != chain.end()) return n;
    // The new segment runs from a to b and the chain leads back from b to a, so entries follow
    // each other round. Joining 2 to 0 over segments (0,1) and (1,2) gives {2, 0, 1}.
    Loop loop{n};
    loop.insert(loop.end(), chain.begin(), chain.end());
    net.regions.push_back(Region{{std::move(loop)}, WindingRule::nonZero});
    return n;
}

// Moves the segments of `merged` onto `keep`, whose position stands. Since `merged` is then
// dropped, a `keep` above it moves down by one, which callers holding that index must allow for.
void vec_merge_vertex(VectorNetwork& net, std::uint64_t keep, std::uint64_t merged) {
    if (keep == merged || keep >= net.vertices.size() || merged >= net.vertices.size()) return;
    std::vector<std::uint64_t> points;
    for (std::uint64_t i = 0; i < net.segments.size(); ++i) {
        Segment& s = net.segments[i];
        const bool moved = s.a == merged || s.b == merged;
        if (s.a == merged) s.a = keep;
        if (s.b == merged) s.b = keep;
        // A straight segment between the two vertices has shrunk to a point and goes; a curved one
        // remains as a loop on `keep`. The `moved` test spares segments that already ran from
        // `keep` to itself.
        if (moved && s.a == keep && s.b == keep && doc_segment_is_line(s)) points.push_back(i);
    }
    vec_remove_segments(net, points);
    drop_vertex(net, merged);
    vec_normalize_loops(net);
}

// Leaves the vertices in place, even those with no segment left; vec_delete_segments also clears
// these away.
void vec_remove_segments(VectorNetwork& net, const std::vector<std::uint64_t>& segments) {
    const auto sorted = valid_sorted(segments, net.segments.size());
    if (sorted.empty()) return;
    rewrite_loops(net, erase_segments(net, sorted));
}

// Also removes the end vertices left without a segment, but not vertices that were isolated
// before. The returned map gives each old vertex its new index, or nothing if it went.
VecVertexMap vec_delete_segments(VectorNetwork& net, const std::vector<std::uint64_t>& segments) {
    VecVertexMap map(net.vertices.size());
    std::iota(map.begin(), map.end(), std::uint64_t{0});
    const auto sorted = valid_sorted(segments, net.segments.size());
    std::vector<std::uint64_t> ends;
    // The ends are read before removal, while the indices still name these segments.
    for (std::uint64_t s : sorted) {
        ends.push_back(net.segments[s].a);
        ends.push_back(net.segments[s].b);
    }
    vec_remove_segments(net, sorted);
    const auto ends_sorted = valid_sorted(ends, net.vertices.size());
    std::vector<bool> used(net.vertices.size(), false);
    for (const Segment& s : net.segments) {
        if (s.a < used.size()) used[s.a] = true;
        if (s.b < used.size()) used[s.b] = true;
    }
    std::vector<bool> gone(net.vertices.size(), false);
    // Going from the highest index down keeps the lower ones, and the `used` flags for them, valid
    // after each drop.
    for (auto it = ends_sorted.rbegin(); it != ends_sorted.rend(); ++it)
        if (!used[*it]) {
            drop_vertex(net, *it);
            gone[*it] = true;
        }
    // With vertices 1 and 3 of five gone, 0, 2 and 4 map to 0, 1 and 2.
    std::uint64_t shift = 0;
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (gone[i]) {
            map[i].reset();
            ++shift;
        } else {
            map[i] = i - shift;
        }
    }
    vec_normalize_loops(net);
    return map;
}

// Removes vertices with all their segments, from the highest index down so that those still to
// come keep their numbers. With `heal`, a vertex of exactly two segments is replaced by one
// segment between its neighbours.
void vec_delete_vertices(VectorNetwork& net, const std::vector<std::uint64_t>& vertices, bool heal) {
    const auto sorted = valid_sorted(vertices, net.vertices.size());
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        const std::uint64_t v = *it;
        if (v >= net.vertices.size()) continue;
        const auto ends = incident_pairs(net, v);
        std::optional<Segment> bridge;
        if (heal && ends.size() == 2) {
            const Segment& s1 = net.segments[ends[0].first];
            const Segment& s2 = net.segments[ends[1].first];
            const std::uint64_t t = ends[0].second ? s1.b : s1.a;
            const std::uint64_t w = ends[1].second ? s2.b : s2.a;
            // Both segments may lead to the same neighbour; a bridge would then only join that
            // neighbour to itself.
            if (t != w && t < net.vertices.size() && w < net.vertices.size()) {
                // These are the handles at the neighbours' ends, which the bridge inherits; those
                // at the removed vertex are lost.
                const Point old_t = ends[0].second ? s1.tb : s1.ta;
                const Point old_w = ends[1].second ? s2.tb : s2.ta;
                Segment b{t, w, {0, 0}, {0, 0}};
                // Two straight segments give a straight bridge, which need not pass the old
                // vertex. A curve on either side makes the fit necessary.
                if (!doc_segment_is_line(s1) || !doc_segment_is_line(s2)) {
                    const auto [ht, hw] = heal_handles(doc_vertex_pos(net.vertices[t]), doc_vertex_pos(net.vertices[w]),
                                                       doc_vertex_pos(net.vertices[v]), old_t, old_w);
                    b.ta = ht;
                    b.tb = hw;
                }
                bridge = b;
            }
        }
        std::vector<std::uint64_t> removed;
        for (const auto& [s, start] : ends) removed.push_back(s);
        auto map = erase_segments(net, removed);
        std::optional<std::uint64_t> bridge_index;
        if (bridge) {
            // Taken after the erase, so it is an index in the new numbering, which is what the
            // rewritten loops hold.
            bridge_index = net.segments.size();
            net.segments.push_back(*bridge);
        }
        rewrite_loops(net, map, bridge_index);
        // Comes after the bridge is appended, so that the bridge's ends are shifted with the
        // others.
        drop_vertex(net, v);
    }
    doc_network_drop_bad_segments(net);
    vec_normalize_loops(net);
}

// Groups connected vertices by union-find. Groups are ordered by their lowest vertex and ascend
// within; a vertex without segments forms its own group.
std::vector<std::vector<std::uint64_t>> vec_components(const VectorNetwork& net) {
    const std::size_t n = net.vertices.size();
    std::vector<std::uint64_t> parent(n);
    std::iota(parent.begin(), parent.end(), std::uint64_t{0});
    auto find = [&](std::uint64_t v) {
        while (parent[v] != v) {
            // Each step points the vertex at its grandparent, which shortens the path for later
            // searches.
            parent[v] = parent[parent[v]];
            v = parent[v];
        }
        return v;
    };
    for (const Segment& s : net.segments) {
        if (s.a >= n || s.b >= n) continue;
        const std::uint64_t ra = find(s.a), rb = find(s.b);
        if (ra != rb) parent[ra] = rb;
    }
    std::vector<std::vector<std::uint64_t>> groups;
    std::vector<std::optional<std::size_t>> group_of(n);
    for (std::uint64_t v = 0; v < n; ++v) {
        const std::uint64_t r = find(v);
        if (!group_of[r]) {
            group_of[r] = groups.size();
            groups.emplace_back();
        }
        groups[*group_of[r]].push_back(v);
    }
    return groups;
}

// Copies the listed vertices, numbered in the order of the list, with the segments that have both
// ends among them. The list should hold no duplicates: a repeated vertex is copied twice, and
// segments attach to the last copy.
VectorNetwork vec_subnetwork(const VectorNetwork& net, const std::vector<std::uint64_t>& vertices) {
    VectorNetwork out;
    std::vector<std::optional<std::uint64_t>> vmap(net.vertices.size());
    for (std::uint64_t v : vertices)
        if (v < net.vertices.size()) {
            vmap[v] = out.vertices.size();
            out.vertices.push_back(net.vertices[v]);
        }
    std::vector<std::optional<std::uint64_t>> smap(net.segments.size());
    for (std::uint64_t i = 0; i < net.segments.size(); ++i) {
        const Segment& s = net.segments[i];
        if (s.a >= vmap.size() || s.b >= vmap.size() || !vmap[s.a] || !vmap[s.b]) continue;
        smap[i] = out.segments.size();
        out.segments.push_back(Segment{*vmap[s.a], *vmap[s.b], s.ta, s.tb});
    }
    for (const Region& r : net.regions) {
        Region nr;
        nr.winding = r.winding;
        for (const Loop& loop : r.loops) {
            Loop l;
            for (std::uint64_t s : loop)
                if (s < smap.size() && smap[s]) l.push_back(*smap[s]);
            // A loop may keep just some of its entries, even a single one, where rewrite_loops
            // would drop it. The normalization below then turns a resulting gap to the front.
            if (!l.empty()) nr.loops.push_back(std::move(l));
        }
        if (!nr.loops.empty()) out.regions.push_back(std::move(nr));
    }
    vec_normalize_loops(out);
    return out;
}

}  // namespace zelto
