/*
 * Turns a vector network, a graph of vertices and curve segments, into fill paths, stroke paths
 * and chains. The public functions first round the corners that have a radius, which gives a new
 * network with those radii built in as extra segments. Fills then follow the loops of each region,
 * while strokes walk every segment once and join them into chains. Hit testing of fills uses the
 * same rounded path, so it agrees with the fill outline.
 */
#include "zelto/document/network_paths.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "zelto/curves/curve_math.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/vector_network_ops.hpp"

namespace zelto {
namespace {

constexpr double kTiny = 1e-9;
constexpr double kArcAccuracy = 1e-6;

// ---- Chains

std::vector<NetworkChain> make_chains(const VectorNetwork& net, bool joins_break) {
    const std::size_t nv = net.vertices.size();
    const auto& segs = net.segments;
    std::vector<std::uint32_t> degree(nv, 0);
    // Segment indices touching each vertex, ascending; a segment from v to v is listed once.
    std::vector<std::vector<std::uint64_t>> incident(nv);
    // A segment from v to v adds 2 to the degree, one for each end, so a lone loop counts as an
    // ordinary vertex of degree 2.
    for (std::uint64_t i = 0; i < segs.size(); ++i) {
        const Segment& s = segs[i];
        if (s.a < nv) {
            ++degree[s.a];
            incident[s.a].push_back(i);
        }
        if (s.b < nv) {
            ++degree[s.b];
            if (s.b != s.a) incident[s.b].push_back(i);
        }
    }
    auto breaks = [&](std::uint64_t v) { return joins_break && v < nv && net.vertices[v].join.has_value(); };
    std::vector<char> walked(segs.size(), 0);
    // Cursors only move forward, since a walked segment never becomes free again; this keeps the
    // whole walk linear.
    std::vector<std::size_t> cursor(nv, 0);
    // Lowest-index segment at v not yet walked.
    auto next_at = [&](std::uint64_t v) -> std::optional<std::uint64_t> {
        auto& list = incident[v];
        std::size_t& c = cursor[v];
        while (c < list.size() && walked[list[c]]) ++c;
        if (c == list.size()) return std::nullopt;
        return list[c];
    };

    std::vector<std::uint64_t> starts;
    starts.reserve(nv);
    // Ends, junctions and breaking joins go first, so open chains are walked from an end. Starting
    // at a middle vertex would split one chain in two. What the second pass still finds are closed
    // rings.
    for (std::uint64_t v = 0; v < nv; ++v)
        if (degree[v] != 2 || breaks(v)) starts.push_back(v);
    for (std::uint64_t v = 0; v < nv; ++v)
        if (degree[v] == 2 && !breaks(v)) starts.push_back(v);

    std::vector<NetworkChain> chains;
    for (std::uint64_t s : starts) {
        while (auto first = next_at(s)) {
            NetworkChain chain;
            chain.start = s;
            chain.path.move_to(doc_vertex_pos(net.vertices[s]));
            std::uint64_t seg = *first;
            std::uint64_t from = s;
            while (true) {
                walked[seg] = 1;
                const Segment& sg = segs[seg];
                // A segment may be stored against the direction of the walk; it is then appended
                // from b to a.
                const bool forward = sg.a == from;
                // A segment with a missing end draws nothing but is still marked as walked, so the
                // loop ends.
                if (doc_segment_ends_exist(net, sg)) doc_segment_append(net, sg, forward, chain.path);
                const std::uint64_t h = forward ? sg.b : sg.a;
                chain.end = h;
                // Back at the start the chain closes, unless a join is set there: then the path
                // stays open with equal start and end, so that vertex keeps its own join.
                if (h == s && !breaks(s)) {
                    chain.path.close_path();
                    chain.closed = true;
                    break;
                }
                // The chain continues only through a plain vertex of degree 2. The range check
                // comes first because h may name a vertex that doesn't exist.
                if (h >= nv || degree[h] != 2 || breaks(h)) break;
                auto nxt = next_at(h);
                if (!nxt) break;
                seg = *nxt;
                from = h;
            }
            chains.push_back(std::move(chain));
        }
    }
    return chains;
}

// ---- Corner rounding

struct CornerRounding {
    // The rounding replaces the corner by a curve from p, on segment s1, to q, on segment s2. The
    // handles are offsets from p and q. t1 and t2 are cut parameters measured from a to b,
    // whichever end the corner is at.
    Point p, q;
    Point handle_p, handle_q;
    std::uint64_t vertex = 0;
    std::uint64_t s1 = 0, s2 = 0;
    double t1 = 0, t2 = 0;
    bool v_is_a1 = false, v_is_a2 = false;
};

// The segment as a curve starting at the chosen end; tangents are stored as offsets from their
// vertices. Both vertices must exist, as they are indexed unchecked.
CubicBez cubic_from(const VectorNetwork& net, const Segment& s, bool from_a) {
    const Point a = doc_vertex_pos(net.vertices[s.a]);
    const Point b = doc_vertex_pos(net.vertices[s.b]);
    if (from_a) return {a, a + s.ta, b + s.tb, b};
    return {b, b + s.tb, a + s.ta, a};
}

// Unit direction from the start to the first control point that is not on it.
std::optional<Point> start_direction(const CubicBez& c) {
    for (Point q : {c.p1, c.p2, c.p3}) {
        const Point d = q - c.p0;
        const double len = length(d);
        if (len > kTiny) return d * (1 / len);
    }
    return std::nullopt;
}

bool is_straight(const CubicBez& c) { return c.p0 == c.p1 && c.p2 == c.p3; }

double curve_length(const CubicBez& c) { return is_straight(c) ? distance(c.p0, c.p3) : cubic_arclen(c, kArcAccuracy); }

// A cut on a curve that starts at the corner: the point, its parameter, and the unit direction
// back towards the corner.
struct Trim {
    Point point;
    double u = 0;
    Point back;
};

// Cuts at a distance along the curve. For a straight line from (0, 0) to (10, 0) and cut 3, the
// point is (3, 0), u is 0.3 and back is (-1, 0). The straight case divides by len, so it must not
// be zero.
Trim trim_at(const CubicBez& c, double len, double cut) {
    if (is_straight(c)) {
        const Point d = c.p3 - c.p0;
        return {c.p0 + d * (cut / len), cut / len, d * (-1 / len)};
    }
    double u = cut <= 0 ? 0.0 : cut >= len ? 1.0 : cubic_inv_arclen(c, cut, kArcAccuracy);
    u = std::clamp(u, 0.0, 1.0);
    Trim t{c.eval(u), u, {}};
    const Point d = c.deriv(u);
    const double dl = length(d);
    if (dl > kTiny) {
        t.back = d * (-1 / dl);
    } else if (auto sd = start_direction(c)) {
        t.back = *sd * -1;
    }
    return t;
}

// Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
double clamped_acos(double c) { return std::acos(std::clamp(c, -1.0, 1.0)); }

std::optional<CornerRounding> corner_for(const VectorNetwork& net, std::uint64_t v,
                                         const std::vector<std::pair<std::uint64_t, bool>>& ends) {
    // Only a vertex where exactly two different segments meet can be rounded; ends, junctions and
    // self-loops stay sharp.
    if (ends.size() != 2 || ends[0].first == ends[1].first) return std::nullopt;
    const double r = net.vertices[v].radius;
    if (!(std::isfinite(r) && r > 0)) return std::nullopt;
    const Segment& seg1 = net.segments[ends[0].first];
    const Segment& seg2 = net.segments[ends[1].first];
    if (!doc_segment_ends_exist(net, seg1) || !doc_segment_ends_exist(net, seg2)) return std::nullopt;
    const CubicBez c1 = cubic_from(net, seg1, ends[0].second);
    const CubicBez c2 = cubic_from(net, seg2, ends[1].second);
    const auto d1 = start_direction(c1);
    const auto d2 = start_direction(c2);
    if (!d1 || !d2) return std::nullopt;
    const double theta = clamped_acos(dot(*d1, *d2));
    // Near 0 the segments fold back on each other, near pi they run straight on; neither has a
    // usable corner. The negated tests also reject NaN.
    if (!(theta >= 1e-6) || !(std::numbers::pi - theta >= 1e-6)) return std::nullopt;
    const double l1 = curve_length(c1);
    const double l2 = curve_length(c2);
    if (!(l1 > kTiny) || !(l2 > kTiny)) return std::nullopt;
    // The distance from the corner to where a circle of radius r touches both sides. At a right
    // angle with r = 10 it is 10, but with lengths 12 and 30 it is limited to 6. Half the shorter
    // length keeps the cuts at both ends of a segment from crossing.
    const double cut = std::min(r / std::tan(theta / 2), std::min(l1, l2) / 2);
    const Trim k1 = trim_at(c1, l1, cut);
    const Trim k2 = trim_at(c2, l2, cut);
    const double phi = clamped_acos(-dot(k1.back, k2.back));
    const double chord = distance(k2.point, k1.point);
    // Handle length for a cubic close to a circular arc that turns by phi. A right angle cut at 10
    // has chord 14.14 and h about 5.52. As phi goes to 0 the formula tends to chord / 3, used
    // directly to avoid 0 / 0.
    const double h = phi < 1e-9 ? chord / 3 : chord * (4.0 / 3.0) * std::tan(phi / 4) / (2 * std::sin(phi / 2));
    if (!is_finite(k1.point) || !is_finite(k2.point) || !std::isfinite(h)) return std::nullopt;
    CornerRounding out;
    out.p = k1.point;
    out.q = k2.point;
    out.handle_p = k1.back * h;
    out.handle_q = k2.back * h;
    out.vertex = v;
    out.s1 = ends[0].first;
    out.s2 = ends[1].first;
    out.v_is_a1 = ends[0].second;
    out.v_is_a2 = ends[1].second;
    // The cut was measured from the corner, so it is flipped when the corner is at the segment's b
    // end.
    out.t1 = out.v_is_a1 ? k1.u : 1 - k1.u;
    out.t2 = out.v_is_a2 ? k2.u : 1 - k2.u;
    return out;
}

}  // namespace

// Gives none when no vertex has a positive radius, so callers keep using the original. Otherwise
// it returns a copy, even if no corner could be rounded.
std::optional<VectorNetwork> doc_network_round_corners(const VectorNetwork& net) {
    const std::size_t nv = net.vertices.size();
    if (nv == 0 || std::none_of(net.vertices.begin(), net.vertices.end(), [](const Vertex& v) { return v.radius > 0; }))
        return std::nullopt;
    std::vector<std::vector<std::pair<std::uint64_t, bool>>> incidence(nv);
    for (std::uint64_t i = 0; i < net.segments.size(); ++i) {
        const Segment& s = net.segments[i];
        if (s.a < nv) incidence[s.a].emplace_back(i, true);
        if (s.b < nv) incidence[s.b].emplace_back(i, false);
    }
    std::vector<CornerRounding> records;
    for (std::uint64_t v = 0; v < nv; ++v)
        if (auto rec = corner_for(net, v, incidence[v])) records.push_back(*rec);

    VectorNetwork out = net;
    // Without this the rounded copy would be rounded again, and the recursion in the fill path
    // would not end.
    for (Vertex& v : out.vertices) v.radius = 0;
    // The part of each segment that remains, from a to b. Both ends are collected before cutting,
    // so a curve rounded at both ends is cut once from its original shape.
    std::vector<std::pair<double, double>> range(net.segments.size(), {0.0, 1.0});
    for (const auto& rec : records) {
        (rec.v_is_a1 ? range[rec.s1].first : range[rec.s1].second) = rec.t1;
        (rec.v_is_a2 ? range[rec.s2].first : range[rec.s2].second) = rec.t2;
    }
    for (std::size_t i = 0; i < net.segments.size(); ++i) {
        const Segment& s = net.segments[i];
        if (!doc_segment_ends_exist(net, s) || range[i] == std::pair{0.0, 1.0} || doc_segment_is_line(s)) continue;
        const CubicBez sub = cubic_from(net, s, true).subsegment(range[i].first, range[i].second);
        // Only the tangents are set here; the end points move with the vertices below. Lines are
        // skipped above since moving their ends is enough.
        out.segments[i].ta = sub.p1 - sub.p0;
        out.segments[i].tb = sub.p2 - sub.p3;
    }
    for (const auto& rec : records) {
        // The corner vertex itself moves to p, so s1 needs no new index. q is appended at the end,
        // which leaves existing vertex indices valid, and s2 is attached to it.
        out.vertices[rec.vertex].x = rec.p.x;
        out.vertices[rec.vertex].y = rec.p.y;
        Vertex nq;
        nq.x = rec.q.x;
        nq.y = rec.q.y;
        out.vertices.push_back(nq);
        const std::uint64_t qi = out.vertices.size() - 1;
        (rec.v_is_a2 ? out.segments[rec.s2].a : out.segments[rec.s2].b) = qi;
        out.segments.push_back({rec.vertex, qi, rec.handle_p, rec.handle_q});
        const std::uint64_t si = out.segments.size() - 1;
        for (Region& region : out.regions)
            for (auto& loop : region.loops) {
                const std::size_t n = loop.size();
                // Puts the new segment between the two it connects: with corner segments 0 and 1
                // and new segment 3, the loop 0, 1, 2 becomes 0, 3, 1, 2. The modulo also covers a
                // corner between the last and first entries.
                for (std::size_t j = 1; j <= n; ++j) {
                    const std::uint64_t x = loop[j - 1], y = loop[j % n];
                    if ((x == rec.s1 && y == rec.s2) || (x == rec.s2 && y == rec.s1)) {
                        loop.insert(loop.begin() + static_cast<std::ptrdiff_t>(j), si);
                        break;
                    }
                }
            }
    }
    return out;
}

// Picks the end of the first segment that the second doesn't share, so the walk leads into the
// second. With segments 1 to 0 and 1 to 2, the start is 0. A single entry starts at its a end.
// Entries must be valid segment indices.
std::optional<std::uint64_t> doc_network_loop_start(const VectorNetwork& net, std::span<const std::uint64_t> entries) {
    if (entries.empty()) return std::nullopt;
    const Segment& first = net.segments[entries[0]];
    std::uint64_t cur = first.a;
    if (entries.size() > 1) {
        const Segment& second = net.segments[entries[1]];
        cur = (first.a == second.a || first.a == second.b) ? first.b : first.a;
    }
    if (cur >= net.vertices.size()) return std::nullopt;
    return cur;
}

void doc_network_append_loop(const VectorNetwork& net, std::span<const std::uint64_t> loop, BezPath& path) {
    const auto& segs = net.segments;
    std::vector<std::uint64_t> entries;
    entries.reserve(loop.size());
    // Out-of-range indices are dropped before the start is chosen, as that step indexes the
    // segments unchecked.
    for (std::uint64_t e : loop)
        if (e < segs.size()) entries.push_back(e);
    const auto start = doc_network_loop_start(net, entries);
    if (!start) return;
    std::uint64_t cur = *start;
    path.move_to(doc_vertex_pos(net.vertices[cur]));
    for (std::uint64_t e : entries) {
        const Segment& s = segs[e];
        const bool forward = cur == s.a;
        cur = forward ? s.b : s.a;
        if (doc_segment_ends_exist(net, s)) doc_segment_append(net, s, forward, path);
    }
    path.close_path();
}

BezPath doc_network_fill_path(const VectorNetwork& net) {
    if (auto rounded = doc_network_round_corners(net)) return doc_network_fill_path(*rounded);
    BezPath path;
    for (const Region& r : net.regions)
        for (const auto& loop : r.loops) doc_network_append_loop(net, loop, path);
    return path;
}

bool doc_network_fill_contains(const VectorNetwork& net, Point p) {
    const int w = path_winding(doc_network_fill_path(net), p);
    // One path holds all regions, so a single even-odd region makes the whole test even-odd.
    // Comparing the remainder with 0 also handles negative windings, where it is -1.
    const bool even_odd = std::any_of(net.regions.begin(), net.regions.end(),
                                      [](const Region& r) { return r.winding == WindingRule::evenOdd; });
    return even_odd ? (w % 2 != 0) : w != 0;
}

std::vector<NetworkChain> doc_network_stroke_chains(const VectorNetwork& net) {
    if (auto rounded = doc_network_round_corners(net)) return make_chains(*rounded, true);
    return make_chains(net, true);
}

BezPath doc_network_stroke_path(const VectorNetwork& net) {
    const auto rounded = doc_network_round_corners(net);
    // Joins don't break chains here, unlike in the two other stroke functions: the result is only
    // a path and has no place for a join of a single vertex.
    const auto chains = make_chains(rounded ? *rounded : net, false);
    BezPath path;
    for (const auto& c : chains) path.append(c.path);
    return path;
}

StrokeNetwork doc_network_stroke_network(const VectorNetwork& net) {
    const auto rounded = doc_network_round_corners(net);
    const VectorNetwork& src = rounded ? *rounded : net;
    auto index32 = [](std::uint64_t v) {
        // Clamps instead of wrapping, so a huge invalid index can't turn into a small valid one.
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, std::numeric_limits<std::uint32_t>::max()));
    };
    StrokeNetwork out;
    for (const Vertex& v : src.vertices) {
        StrokeNetVertex sv;
        sv.position = doc_vertex_pos(v);
        if (v.cap) sv.cap = *v.cap;
        if (v.join) sv.join = *v.join;
        out.vertices.push_back(sv);
    }
    for (const Segment& s : src.segments) out.segments.push_back({index32(s.a), index32(s.b), s.ta, s.tb});
    // Chains come from the same network as the vertices above, so their start and end indices
    // refer to the copied list.
    for (auto& c : make_chains(src, true))
        out.chains.push_back({std::move(c.path), index32(c.start), index32(c.end), c.closed});
    return out;
}

}  // namespace zelto
