/*
 * Edits the points and tangent handles of a vector network in place. A handle is stored as an
 * offset from its vertex, so moving a vertex carries its handles along without touching them. The
 * functions that keep two handles opposite look them up with vec_vertex_handles and do so only
 * where exactly two meet, since an open end has no partner and a junction no single one. The
 * chosen mirroring is stored on the vertex, where later handle edits read it.
 */
#include "zelto/engine/vector/handles.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/document/vector_network_ops.hpp"

namespace zelto {

namespace {

Point& tangent(Segment& s, HandleSide side) { return side == HandleSide::a ? s.ta : s.tb; }

// One flag per vertex drops indexes out of range and merges duplicates, so a vertex listed twice
// is still moved once.
std::vector<bool> index_set(const std::vector<std::uint64_t>& list, std::size_t count) {
    std::vector<bool> in(count, false);
    for (std::uint64_t v : list)
        if (v < count) in[v] = true;
    return in;
}


}  // namespace

// The handles come in segment order, which settles which of two a caller treats as the first.
std::vector<VecHandleRef> vec_vertex_handles(const VectorNetwork& net, std::uint64_t vertex) {
    std::vector<VecHandleRef> out;
    for (std::uint64_t i = 0; i < net.segments.size(); ++i) {
        const Segment& s = net.segments[i];
        if (s.a == vertex) out.emplace_back(i, HandleSide::a);
        else if (s.b == vertex) out.emplace_back(i, HandleSide::b);
    }
    return out;
}

void vec_move_points(VectorNetwork& net, const std::vector<std::uint64_t>& vertices, double dx, double dy) {
    // A non-finite offset is refused whole, because a single infinite coordinate would stay in the
    // network.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    const std::vector<bool> in = index_set(vertices, net.vertices.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        if (in[i]) {
            net.vertices[i].x += dx;
            net.vertices[i].y += dy;
        }
}

void vec_set_tangent(VectorNetwork& net, std::uint64_t segment, bool start, double tx, double ty, bool independent) {
    if (!std::isfinite(tx) || !std::isfinite(ty) || segment >= net.segments.size()) return;
    const HandleSide side = start ? HandleSide::a : HandleSide::b;
    const std::uint64_t vertex = start ? net.segments[segment].a : net.segments[segment].b;
    // An independent edit stores `none` on the vertex, so later edits of either handle leave the
    // other alone too.
    if (independent) {
        tangent(net.segments[segment], side) = {tx, ty};
        if (vertex < net.vertices.size()) net.vertices[vertex].mirror = HandleMirroring::none;
        return;
    }
    // The mirroring is read from the handles as they were: the new one must not decide it.
    const HandleMirroring mode =
        vertex < net.vertices.size() ? doc_vertex_mirroring(net, vertex) : HandleMirroring::none;
    tangent(net.segments[segment], side) = {tx, ty};
    std::vector<VecHandleRef> others = vec_vertex_handles(net, vertex);
    std::erase(others, VecHandleRef{segment, side});
    // Only a single remaining handle can be the opposite one; at an open end or a junction the new
    // tangent stands alone.
    if (others.size() != 1) return;
    Point& o = tangent(net.segments[others[0].first], others[0].second);
    if (mode == HandleMirroring::angleAndLength) {
        o = {-tx, -ty};
    } else if (mode == HandleMirroring::angle) {
        // The opposite handle is turned but keeps its own length: setting (0, 4) against a handle
        // of length 2 makes that one (0, -2). If it had no length it takes the new one's and
        // becomes (0, -4). A new handle of zero length has no direction, so the opposite one
        // stays.
        const double len = std::hypot(tx, ty);
        if (len < 1e-9) return;
        const double k = std::hypot(o.x, o.y);
        const double keep = k > 1e-9 ? k : len;
        o = {-tx / len * keep, -ty / len * keep};
    }
}

void vec_move_handles(VectorNetwork& net, const std::vector<VecHandleRef>& handles, double dx, double dy,
                      bool independent) {
    // All starting tangents are read before the first write, because setting one handle may
    // rewrite its mirrored partner. With fully mirrored handles (3, 0) and (-3, 0) both moved by
    // (1, 0), the first write turns the second into (-4, 0), yet it must be set from its old value
    // to (-2, 0).
    std::vector<std::optional<Point>> before;
    before.reserve(handles.size());
    for (const auto& [seg, side] : handles)
        before.push_back(seg < net.segments.size() ? std::optional<Point>(tangent(net.segments[seg], side))
                                                   : std::nullopt);
    for (std::size_t i = 0; i < handles.size(); ++i)
        if (before[i])
            vec_set_tangent(net, handles[i].first, handles[i].second == HandleSide::a, before[i]->x + dx,
                            before[i]->y + dy, independent);
}

void vec_set_mirroring(VectorNetwork& net, const std::vector<std::uint64_t>& vertices, HandleMirroring mode) {
    for (std::uint64_t v : vertices) {
        if (v >= net.vertices.size()) continue;
        if (mode != HandleMirroring::none) {
            const std::vector<VecHandleRef> hs = vec_vertex_handles(net, v);
            if (hs.size() == 2) {
                Point& h1 = tangent(net.segments[hs[0].first], hs[0].second);
                Point& h2 = tangent(net.segments[hs[1].first], hs[1].second);
                const double l1 = std::hypot(h1.x, h1.y), l2 = std::hypot(h2.x, h2.y);
                // The longer handle gives the direction for both, and the first one wins a tie.
                Point& dom = l1 >= l2 ? h1 : h2;
                Point& other = l1 >= l2 ? h2 : h1;
                const double d = std::max(l1, l2);
                // Two zero handles have no direction to share, so only the mode is stored.
                if (d > 1e-9) {
                    const Point u{dom.x / d, dom.y / d};
                    if (mode == HandleMirroring::angle) {
                        // The shorter handle keeps its length, or takes the longer one's when it
                        // has none.
                        const double c = std::min(l1, l2);
                        const double len = c > 1e-9 ? c : d;
                        other = {-u.x * len, -u.y * len};
                    } else {
                        // Both handles get the mean length: 4 and 2 both become 3.
                        const double m = (l1 + l2) / 2;
                        dom = {u.x * m, u.y * m};
                        other = {-u.x * m, -u.y * m};
                    }
                }
            }
        }
        net.vertices[v].mirror = mode;
    }
}

// Lays both handles along the line between the two neighbours, each a third as long as the
// distance to its neighbour. For a vertex at (3, 4) between (0, 0) and (6, 0) both distances are
// 5, so the handles become about (-1.67, 0) and (1.67, 0).
void vec_smooth_vertex(VectorNetwork& net, std::uint64_t vertex) {
    const std::vector<VecHandleRef> hs = vec_vertex_handles(net, vertex);
    if (hs.size() != 2 || vertex >= net.vertices.size()) return;
    auto far_end = [&](const VecHandleRef& h) {
        const Segment& s = net.segments[h.first];
        return h.second == HandleSide::a ? s.b : s.a;
    };
    const std::uint64_t p1 = far_end(hs[0]), p2 = far_end(hs[1]);
    if (p1 >= net.vertices.size() || p2 >= net.vertices.size()) return;
    const Point v = doc_vertex_pos(net.vertices[vertex]);
    const Point a = doc_vertex_pos(net.vertices[p1]), b = doc_vertex_pos(net.vertices[p2]);
    const Point c{a.x - b.x, a.y - b.y};
    const double len = std::hypot(c.x, c.y);
    // Neighbours at the same place give no direction; the negated test also stops on NaN.
    if (!(len >= 1e-9)) return;
    const Point u{c.x / len, c.y / len};
    const double d1 = std::hypot(a.x - v.x, a.y - v.y) / 3, d2 = std::hypot(b.x - v.x, b.y - v.y) / 3;
    tangent(net.segments[hs[0].first], hs[0].second) = {u.x * d1, u.y * d1};
    tangent(net.segments[hs[1].first], hs[1].second) = {-u.x * d2, -u.y * d2};
    net.vertices[vertex].mirror = HandleMirroring::angle;
}

void vec_sharpen_vertex(VectorNetwork& net, std::uint64_t vertex) {
    for (const auto& [seg, side] : vec_vertex_handles(net, vertex)) tangent(net.segments[seg], side) = {0, 0};
    // The mirroring is unset here, unlike the `none` that an independent handle edit stores.
    if (vertex < net.vertices.size()) net.vertices[vertex].mirror.reset();
}

void vec_bend_segment(VectorNetwork& net, std::uint64_t segment, double t, Point p) {
    if (segment >= net.segments.size() || !std::isfinite(t) || !is_finite(p)) return;
    Segment& s = net.segments[segment];
    if (!doc_segment_ends_exist(net, s)) return;
    // Near the ends the divisor k goes to zero and the handles would grow without bound; at 0.05
    // it is still 0.1425.
    t = std::clamp(t, 0.05, 0.95);
    const Point a = doc_vertex_pos(net.vertices[s.a]), b = doc_vertex_pos(net.vertices[s.b]);
    const Point l{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    // With handles at a third of the way the curve is the straight line, and adding h to both
    // shifts its point at t by 3t(1 - t)h. At t = 0.5 k is 0.75, so a target 3 units off the line
    // needs h to be 4 units long.
    const double k = 3 * t * (1 - t);
    const Point h{(p.x - l.x) / k, (p.y - l.y) / k};
    s.ta = {(b.x - a.x) / 3 + h.x, (b.y - a.y) / 3 + h.y};
    s.tb = {(a.x - b.x) / 3 + h.x, (a.y - b.y) / 3 + h.y};
}

void vec_apply_affine_to_points(VectorNetwork& net, const std::vector<std::uint64_t>& vertices, const Affine& local) {
    const std::vector<bool> in = index_set(vertices, net.vertices.size());
    // Handles are offsets, so they take the rotation, scale and skew but not the translation.
    const Affine linear{{local.a(), local.b(), local.c(), local.d(), 0, 0}};
    // Everything is computed into these buffers first, so a non-finite result can return with the
    // network untouched.
    std::vector<Point> moved(net.vertices.size());
    std::vector<std::pair<Point, Point>> handles(net.segments.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        if (in[i]) {
            moved[i] = local.apply(doc_vertex_pos(net.vertices[i]));
            if (!is_finite(moved[i])) return;
        }
    for (std::size_t i = 0; i < net.segments.size(); ++i) {
        const Segment& s = net.segments[i];
        // Both tangents start as copies, so a segment with one listed end changes only the handle
        // at that end.
        handles[i] = {s.ta, s.tb};
        if (s.a < in.size() && in[s.a]) {
            handles[i].first = linear.apply(s.ta);
            if (!is_finite(handles[i].first)) return;
        }
        if (s.b < in.size() && in[s.b]) {
            handles[i].second = linear.apply(s.tb);
            if (!is_finite(handles[i].second)) return;
        }
    }
    for (std::size_t i = 0; i < in.size(); ++i)
        if (in[i]) {
            net.vertices[i].x = moved[i].x;
            net.vertices[i].y = moved[i].y;
        }
    for (std::size_t i = 0; i < net.segments.size(); ++i) {
        net.segments[i].ta = handles[i].first;
        net.segments[i].tb = handles[i].second;
    }
}

}  // namespace zelto
