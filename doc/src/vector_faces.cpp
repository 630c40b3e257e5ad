/*
 * Finds the closed areas that the segments of a vector network enclose, and paints or unpaints the
 * one under a point. Each usable segment is walked in both directions, and at a vertex the angular
 * order of the outgoing ends picks the next edge. Walks of positive area become faces, and the
 * most negative walk of a connected part becomes a possible hole in faces of other parts. Faces
 * name segments by index, so they hold only until the segments change. Lookup and painting trace
 * the faces afresh on each call, and painting matches them to net.regions by their sets of
 * segments.
 */
#include "zelto/doc/vector_faces.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <numeric>

#include "zelto/curves/flatten.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/doc/network_paths.hpp"
#include "zelto/doc/vector_network_ops.hpp"

namespace zelto {
namespace {

using Loop = std::vector<std::uint64_t>;
using Loops = std::vector<Loop>;

constexpr double kTinyLength = 1e-9;
constexpr double kTinyArea = 1e-9;

// One end of a segment as seen from the vertex it leaves. The secondary angle counts only when the
// primaries are equal.
struct Outgoing {
    double primary = 0;
    double secondary = 0;
    std::uint64_t segment = 0;
    bool forward = true;
};

// A closed walk over half-edges. Its area is signed: positive for a bounded face, negative for a
// walk round the outside of a part.
struct Traced {
    std::vector<NetworkHalfEdge> edges;
    double area = 0;
    std::uint64_t component = 0;
};

// The outside of a connected part, its area stored as positive so that it can be subtracted from
// the face around it.
struct Hole {
    Loops loops;
    BezPath path;
    std::uint64_t component = 0;
    double area = 0;
};

// ta and tb are offsets from their own ends, so with both zero p1 falls on p0 and p2 on p3. The
// vertices are indexed unchecked; callers first drop segments that fail doc_segment_ends_exist.
CubicBez seg_cubic(const VectorNetwork& net, const Segment& s) {
    const Point a = doc_vertex_pos(net.vertices[s.a]);
    const Point b = doc_vertex_pos(net.vertices[s.b]);
    return {a, a + s.ta, b + s.tb, b};
}

std::optional<Point> first_long(std::initializer_list<Point> cands) {
    for (Point c : cands)
        if (length(c) > kTinyLength) return c;
    return std::nullopt;
}

// Angles are taken leaving the vertex, so the backward end looks from p3 towards p0. With a zero
// handle the next control point gives the direction: for a line from (0,0) to (0,5), p1 - p0 is
// zero, p2 - p0 is (0,5) and the angle is pi/2.
Outgoing outgoing_of(const VectorNetwork& net, std::uint64_t si, bool forward) {
    const CubicBez c = seg_cubic(net, net.segments[si]);
    Point dir;
    Point probe;
    if (forward) {
        dir = first_long({(c.p1 - c.p0) * 3, c.p2 - c.p0, c.p3 - c.p0}).value_or(Point{1, 0});
        // Two curves can share a tangent and then part; a point a quarter of the way along tells
        // which lies on which side.
        probe = c.eval(0.25) - c.p0;
    } else {
        dir = first_long({(c.p2 - c.p3) * 3, c.p1 - c.p3, c.p0 - c.p3}).value_or(Point{-1, 0});
        probe = c.eval(0.75) - c.p3;
    }
    Outgoing o;
    o.primary = std::atan2(dir.y, dir.x);
    o.secondary = length(probe) > kTinyLength ? std::atan2(probe.y, probe.x) : o.primary;
    o.segment = si;
    o.forward = forward;
    return o;
}

// Shortens the path as it climbs, so later lookups take fewer steps.
std::uint64_t find_root(std::vector<std::uint64_t>& parent, std::uint64_t v) {
    while (parent[v] != v) {
        parent[v] = parent[parent[v]];
        v = parent[v];
    }
    return v;
}

std::uint64_t start_of(const VectorNetwork& net, const NetworkHalfEdge& h) {
    const Segment& s = net.segments[h.segment];
    return h.forward ? s.a : s.b;
}
std::uint64_t end_of(const VectorNetwork& net, const NetworkHalfEdge& h) {
    const Segment& s = net.segments[h.segment];
    return h.forward ? s.b : s.a;
}

// Needs at least one edge. Backward edges are reversed so that each cubic starts where the last
// one ended and the area's sign follows the walk's direction.
BezPath boundary_path(const VectorNetwork& net, const std::vector<NetworkHalfEdge>& edges) {
    BezPath p;
    p.move_to(doc_vertex_pos(net.vertices[start_of(net, edges.front())]));
    for (const auto& h : edges) {
        CubicBez c = seg_cubic(net, net.segments[h.segment]);
        if (!h.forward) c = c.reversed();
        p.cubic_to(c.p1, c.p2, c.p3);
    }
    p.close_path();
    return p;
}

// Makes loop lists comparable whatever their starting segment, direction or order: {{3,1,2},{0}}
// becomes {{0},{1,2,3}}. Sorting loses the order round the loop, so the result is not for drawing.
Loops canonical(Loops loops) {
    for (auto& l : loops) std::sort(l.begin(), l.end());
    std::sort(loops.begin(), loops.end());
    return loops;
}

// The test is against 0 because a winding of -1 gives a remainder of -1, not 1.
bool odd_at(const BezPath& path, Point p) { return path_winding(path, p) % 2 != 0; }

// With several loops, even-odd cuts the holes out whichever way the inner loops run.
Region region_of(const NetworkFace& f) {
    return Region{f.loops, f.loops.size() > 1 ? WindingRule::evenOdd : WindingRule::nonZero};
}

}  // namespace

// A segment walked in both directions has the same face on both sides, so it is dropped: edges 0 1
// 4 4 2 3 leave the loop 0 1 2 3. Dropping a bridge this way can split one walk into several
// loops. A chain that cannot be closed is left out of the result, and its edges are not tried
// again.
std::vector<std::vector<std::uint64_t>> doc_face_loops(const VectorNetwork& net,
                                                       std::span<const NetworkHalfEdge> boundary) {
    std::vector<std::size_t> uses(net.segments.size(), 0);
    for (const auto& h : boundary)
        if (h.segment < uses.size()) ++uses[h.segment];
    std::vector<NetworkHalfEdge> rest;
    for (const auto& h : boundary)
        if (h.segment < uses.size() && uses[h.segment] == 1 && doc_segment_ends_exist(net, net.segments[h.segment]))
            rest.push_back(h);
    const std::size_t n = rest.size();
    std::vector<char> used(n, 0);
    Loops out;
    for (std::size_t i = 0; i < n; ++i) {
        if (used[i]) continue;
        Loop loop{rest[i].segment};
        used[i] = 1;
        const std::uint64_t s = start_of(net, rest[i]);
        std::uint64_t e = end_of(net, rest[i]);
        std::size_t cur = i;
        bool complete = true;
        while (e != s) {
            bool found = false;
            // The search starts just after the current edge and wraps, so the walk's own order
            // wins where several edges leave the same vertex.
            for (std::size_t k = 1; k <= n; ++k) {
                const std::size_t j = (cur + k) % n;
                if (used[j] || start_of(net, rest[j]) != e) continue;
                used[j] = 1;
                loop.push_back(rest[j].segment);
                e = end_of(net, rest[j]);
                cur = j;
                found = true;
                break;
            }
            if (!found) {
                complete = false;
                break;
            }
        }
        if (complete) out.push_back(std::move(loop));
    }
    return out;
}

BezPath doc_loops_path(const VectorNetwork& net, std::span<const std::vector<std::uint64_t>> loops) {
    BezPath p;
    for (const auto& l : loops) doc_network_append_loop(net, l, p);
    return p;
}

// Areas are net of holes: a 10 by 10 square around a separate 4 by 4 one gives faces of 84 and 16.
// Segments connect only through shared vertices; a crossing without one is not split.
std::vector<NetworkFace> doc_network_faces(const VectorNetwork& net) {
    const std::size_t nv = net.vertices.size();
    const std::size_t ns = net.segments.size();
    // 1-2. Outgoing half-edges of each vertex in angular order.
    std::vector<std::vector<Outgoing>> out(nv);
    for (std::uint64_t i = 0; i < ns; ++i) {
        const Segment& s = net.segments[i];
        if (!doc_segment_ends_exist(net, s)) continue;
        out[s.a].push_back(outgoing_of(net, i, true));
        out[s.b].push_back(outgoing_of(net, i, false));
    }
    // Where each half-edge sits in its vertex's sorted list: index 2 * segment + (backward ? 1 : 0).
    std::vector<std::size_t> pos(2 * ns, 0);
    for (auto& list : out) {
        // strong_order stays a total order even for NaN angles, which a plain < would not, and the
        // stable sort keeps full ties in segment order.
        std::stable_sort(list.begin(), list.end(), [](const Outgoing& x, const Outgoing& y) {
            auto c = std::strong_order(x.primary, y.primary);
            if (c != 0) return c < 0;
            return std::strong_order(x.secondary, y.secondary) < 0;
        });
        for (std::size_t k = 0; k < list.size(); ++k) pos[2 * list[k].segment + (list[k].forward ? 0 : 1)] = k;
    }
    // 3. Connected parts.
    std::vector<std::uint64_t> parent(nv);
    std::iota(parent.begin(), parent.end(), 0);
    for (const Segment& s : net.segments)
        if (doc_segment_ends_exist(net, s)) {
            const auto ra = find_root(parent, s.a), rb = find_root(parent, s.b);
            if (ra != rb) parent[ra] = rb;
        }
    // 4. Tracing.
    std::vector<char> visited(2 * ns, 0);
    auto key = [](const NetworkHalfEdge& h) { return 2 * h.segment + (h.forward ? 0 : 1); };
    std::vector<Traced> faces;
    const std::uint64_t max_steps = 2 * static_cast<std::uint64_t>(ns);
    for (std::uint64_t i = 0; i < ns; ++i) {
        if (!doc_segment_ends_exist(net, net.segments[i])) continue;
        for (bool fwd : {true, false}) {
            const NetworkHalfEdge start{i, fwd};
            if (visited[key(start)]) continue;
            Traced t;
            NetworkHalfEdge cur = start;
            std::uint64_t steps = 0;
            bool closed = false;
            while (true) {
                if (++steps > max_steps) break;
                visited[key(cur)] = 1;
                t.edges.push_back(cur);
                const std::uint64_t v = end_of(net, cur);
                const auto& list = out[v];
                const NetworkHalfEdge rev{cur.segment, !cur.forward};
                const std::size_t k = pos[key(rev)];
                if (list.empty() || k >= list.size() || list[k].segment != rev.segment ||
                    list[k].forward != rev.forward)
                    break;
                // Taking the entry just before the way back, with wrap-around, keeps the same face
                // beside the walk. On the square (0,0), (1,0), (1,1), (0,1), arriving at (1,0)
                // finds ends at pi/2 and pi; pi is the way back, so the walk goes on at pi/2.
                const Outgoing& nx = list[k == 0 ? list.size() - 1 : k - 1];
                const NetworkHalfEdge next{nx.segment, nx.forward};
                if (next == start) {
                    closed = true;
                    break;
                }
                if (visited[key(next)]) break;
                cur = next;
            }
            if (!closed) continue;
            const double area = path_signed_area(boundary_path(net, t.edges));
            // An area of 0 passes neither the outer boundary test nor the face test below, so such
            // a walk is ignored.
            t.area = std::isfinite(area) ? area : 0;
            t.component = find_root(parent, start_of(net, t.edges.front()));
            faces.push_back(std::move(t));
        }
    }
    // 5-7. Outer boundaries, holes and representative points per connected part.
    std::vector<std::optional<std::size_t>> outer(nv);
    std::vector<std::optional<Point>> rep(nv);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const auto c = faces[f].component;
        if (!rep[c]) rep[c] = doc_vertex_pos(net.vertices[start_of(net, faces[f].edges.front())]);
        if (faces[f].area < -kTinyArea && (!outer[c] || faces[f].area < faces[*outer[c]].area)) outer[c] = f;
    }
    std::vector<Hole> holes;
    for (std::uint64_t c = 0; c < nv; ++c) {
        if (!outer[c]) continue;
        Loops loops = doc_face_loops(net, faces[*outer[c]].edges);
        if (loops.empty()) continue;
        Hole h;
        h.path = doc_loops_path(net, loops);
        h.loops = std::move(loops);
        h.component = c;
        h.area = -faces[*outer[c]].area;
        holes.push_back(std::move(h));
    }
    // 8. Bounded faces with their direct holes.
    std::vector<NetworkFace> result;
    for (const Traced& t : faces) {
        if (!(t.area > kTinyArea)) continue;
        NetworkFace face;
        face.loops = doc_face_loops(net, t.edges);
        if (face.loops.empty()) continue;
        face.path = doc_loops_path(net, face.loops);
        face.area = t.area;
        // face.path must still hold only the face's own loops while candidates are gathered; an
        // appended hole would flip the parity of points inside it.
        std::vector<const Hole*> cands;
        for (const Hole& h : holes)
            if (h.component != t.component && rep[h.component] && odd_at(face.path, *rep[h.component]))
                cands.push_back(&h);
        for (const Hole* h : cands) {
            // A part inside another candidate belongs to a face further in. With square A around B
            // around C, both B and C are candidates for A, but C lies in B, so only B is cut out
            // of A.
            const bool nested = std::any_of(cands.begin(), cands.end(), [&](const Hole* o) {
                return o->component != h->component && odd_at(o->path, *rep[h->component]);
            });
            if (nested) continue;
            face.loops.insert(face.loops.end(), h->loops.begin(), h->loops.end());
            face.path.append(h->path);
            face.area -= h->area;
        }
        result.push_back(std::move(face));
    }
    return result;
}

namespace {

// Where faces overlap the smallest area wins, and the first one among equals.
std::optional<NetworkFace> face_at(std::vector<NetworkFace>& faces, Point p) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!odd_at(faces[i].path, p)) continue;
        if (!best || std::strong_order(faces[i].area, faces[*best].area) < 0) best = i;
    }
    if (!best) return std::nullopt;
    return faces[*best];
}

}  // namespace

std::optional<NetworkFace> doc_network_face_at(const VectorNetwork& net, Point p) {
    if (!is_finite(p)) return std::nullopt;
    auto faces = doc_network_faces(net);
    return face_at(faces, p);
}

// Mode 1 paints, 2 toggles and other values unpaint. Returns 1 if the face ends up painted, 0 if
// not, and 2 if no face holds the point, which leaves the network as it was.
int doc_network_paint_face(VectorNetwork& net, Point p, int mode) {
    if (!is_finite(p)) return 2;
    auto faces = doc_network_faces(net);
    auto face = face_at(faces, p);
    if (!face) return 2;
    std::vector<Loops> face_forms;
    face_forms.reserve(faces.size());
    for (const auto& f : faces) face_forms.push_back(canonical(f.loops));
    // One region that matches no face is enough to rebuild the whole list; an empty list is left
    // alone.
    for (const Region& r : net.regions) {
        const Loops form = canonical(r.loops);
        if (std::find(face_forms.begin(), face_forms.end(), form) != face_forms.end()) continue;
        // The regions don't match the faces (after import, say): rebuild them from what the fill covers.
        std::vector<Region> rebuilt;
        for (const auto& f : faces) {
            auto inner = doc_path_interior_point(f.path);
            if (inner && doc_network_fill_contains(net, *inner)) rebuilt.push_back(region_of(f));
        }
        net.regions = std::move(rebuilt);
        // The assignment has replaced the vector this loop iterates over, so the loop must end
        // here.
        break;
    }
    const Loops want = canonical(face->loops);
    auto it = std::find_if(net.regions.begin(), net.regions.end(),
                           [&](const Region& r) { return canonical(r.loops) == want; });
    if (it != net.regions.end()) {
        if (mode == 1) return 1;
        net.regions.erase(it);
        return 0;
    }
    if (mode == 1 || mode == 2) {
        net.regions.push_back(region_of(*face));
        return 1;
    }
    return 0;
}

// Cuts the flattened path with seven horizontal lines and returns the middle of the widest inside
// span, or nothing if no span is wider than 1e-9. For a square from 0 to 10 the first line, at y =
// 5.001234567, crosses at x = 0 and 10 and gives (5, 5.001234567).
std::optional<Point> doc_path_interior_point(const BezPath& path) {
    auto box = path_bbox(path);
    if (!box) return std::nullopt;
    const double w = box->width(), h = box->height();
    if (!(w > 0 && std::isfinite(w) && h > 0 && std::isfinite(h))) return std::nullopt;
    const BezPath flat = flatten_path(path, std::max(w, h) * 0.001);
    std::vector<LineSeg> pieces;
    for_each_closed_segment(flat, [&](const PathSeg& s) { pieces.push_back({s.start(), s.end()}); });
    double widest = 1e-9;
    std::optional<Point> answer;
    std::vector<double> xs;
    for (double f : {0.5, 0.3, 0.7, 0.15, 0.85, 0.05, 0.95}) {
        // The small offset keeps the line off corners at round fractions of the height, such as
        // the side corners of a diamond at one half.
        const double y = box->y0 + (f + 0.0001234567) * h;
        xs.clear();
        for (const auto& s : pieces) {
            const double ya = s.p0.y, yb = s.p1.y;
            // The half-open test counts a corner shared by two pieces once and skips horizontal
            // pieces, so crossings pair up and yb - ya is not zero below.
            if (!((ya <= y && y < yb) || (yb <= y && y < ya))) continue;
            const double x = s.p0.x + (s.p1.x - s.p0.x) * (y - ya) / (yb - ya);
            if (std::isfinite(x)) xs.push_back(x);
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            if (xs[i + 1] - xs[i] > widest) {
                widest = xs[i + 1] - xs[i];
                answer = Point{(xs[i] + xs[i + 1]) / 2, y};
            }
        }
    }
    return answer;
}

}  // namespace zelto
