#include "zelto/document/vector_faces.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <mutex>
#include <numeric>

#include "zelto/curves/flatten.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/vector_network_ops.hpp"

namespace zelto {
namespace {

using Loop = std::vector<std::uint64_t>;
using Loops = std::vector<Loop>;

constexpr double kTinyLength = 1e-9;
constexpr double kTinyArea = 1e-9;

struct Outgoing {
    double primary = 0;
    double secondary = 0;
    std::uint64_t segment = 0;
    bool forward = true;
};

struct Traced {
    std::vector<NetworkHalfEdge> edges;
    double area = 0;
    std::uint64_t component = 0;
};

struct Hole {
    Loops loops;
    BezPath path;
    std::uint64_t component = 0;
    double area = 0;
};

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

Outgoing outgoing_of(const VectorNetwork& net, std::uint64_t si, bool forward) {
    const CubicBez c = seg_cubic(net, net.segments[si]);
    Point dir;
    Point probe;
    if (forward) {
        dir = first_long({(c.p1 - c.p0) * 3, c.p2 - c.p0, c.p3 - c.p0}).value_or(Point{1, 0});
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

Loops canonical(Loops loops) {
    for (auto& l : loops) std::sort(l.begin(), l.end());
    std::sort(loops.begin(), loops.end());
    return loops;
}

bool odd_at(const BezPath& path, Point p) { return path_winding(path, p) % 2 != 0; }

Region region_of(const NetworkFace& f) {
    return Region{f.loops, f.loops.size() > 1 ? WindingRule::evenOdd : WindingRule::nonZero};
}

}  // namespace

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
        std::vector<const Hole*> cands;
        for (const Hole& h : holes)
            if (h.component != t.component && rep[h.component] && odd_at(face.path, *rep[h.component]))
                cands.push_back(&h);
        for (const Hole* h : cands) {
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

std::size_t row_of(const FaceRows& r, double y) {
    const double at = r.row_height > 0 ? std::floor((y - r.y0) / r.row_height) : 0;
    return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(r.rows.size() - 1)));
}

FaceRows rows_of(const BezPath& path, const Rect& box) {
    FaceRows r;
    if (!path.is_finite() || !(box.y1 >= box.y0)) return r;
    for_each_closed_segment(path, [&](const PathSeg& seg) {
        Rect b{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (int k = 0; k < seg.point_count(); ++k) {
            const Point q = seg.p[static_cast<std::size_t>(k)];
            b = {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x), std::max(b.y1, q.y)};
        }
        r.segments.push_back(seg);
        r.boxes.push_back(b);
    });
    const std::size_t count = std::clamp<std::size_t>(r.segments.size() / 4, 1, 4096);
    r.y0 = box.y0;
    r.row_height = (box.y1 - box.y0) / static_cast<double>(count);
    r.rows.resize(count);
    for (std::size_t k = 0; k < r.segments.size(); ++k)
        for (std::size_t row = row_of(r, r.boxes[k].y0), last = row_of(r, r.boxes[k].y1); row <= last; ++row)
            r.rows[row].push_back(static_cast<std::uint32_t>(k));
    return r;
}

// The winding ray runs to +x: a segment whose control box misses p's height, or lies wholly left
// of p, adds nothing, and every other one is listed in p's row.
int winding_at(const FaceRows& r, Point p) {
    int w = 0;
    for (std::uint32_t k : r.rows[row_of(r, p.y)]) {
        const Rect& b = r.boxes[k];
        if (p.y >= b.y0 && p.y <= b.y1 && p.x < b.x1) w += seg_winding(r.segments[k], p);
    }
    return w;
}

// The face under p: the smallest containing it, the earlier of equal ones.
std::optional<std::size_t> face_index_at(const NetworkFaceSet& set, Point p) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < set.faces.size(); ++i) {
        const Rect& b = set.boxes[i];
        if (!(p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1)) continue;
        if (set.rows[i].rows.empty() || winding_at(set.rows[i], p) % 2 == 0) continue;
        if (!best || std::strong_order(set.faces[i].area, set.faces[*best].area) < 0) best = i;
    }
    return best;
}

NetworkFaceSet face_set_of(const VectorNetwork& net) {
    NetworkFaceSet set;
    set.faces = doc_network_faces(net);
    for (const NetworkFace& f : set.faces) {
        set.keys.push_back(canonical(f.loops));
        // A face without a box holds no point.
        set.boxes.push_back(path_bbox(f.path).value_or(Rect{INFINITY, INFINITY, -INFINITY, -INFINITY}));
        set.rows.push_back(rows_of(f.path, set.boxes.back()));
    }
    return set;
}

// The last traced state: paint drags, and clicks between edits that leave the outline alone,
// reuse it.
struct FaceCache {
    std::mutex lock;
    std::vector<Vertex> vertices;
    std::vector<Segment> segments;
    std::shared_ptr<const NetworkFaceSet> set;
};

FaceCache& face_cache() {
    static FaceCache cache;
    return cache;
}

}  // namespace

std::shared_ptr<const NetworkFaceSet> doc_network_face_set(const VectorNetwork& net) {
    FaceCache& cache = face_cache();
    {
        const std::lock_guard hold(cache.lock);
        if (cache.set && cache.vertices == net.vertices && cache.segments == net.segments) return cache.set;
    }
    auto set = std::make_shared<const NetworkFaceSet>(face_set_of(net));
    const std::lock_guard hold(cache.lock);
    cache.vertices = net.vertices;
    cache.segments = net.segments;
    cache.set = set;
    return set;
}

std::optional<NetworkFace> doc_network_face_at(const VectorNetwork& net, Point p) {
    if (!is_finite(p)) return std::nullopt;
    const auto set = doc_network_face_set(net);
    const auto at = face_index_at(*set, p);
    if (!at) return std::nullopt;
    return set->faces[*at];
}

int doc_network_paint_drag(VectorNetwork& net, std::span<const Point> points, int mode) {
    std::shared_ptr<const NetworkFaceSet> set;
    // The regions' keys, kept beside them while the drag edits them.
    std::vector<Loops> region_keys;
    int answer = 2;
    for (Point p : points) {
        if (!is_finite(p)) continue;
        if (!set) set = doc_network_face_set(net);
        const auto at = face_index_at(*set, p);
        if (!at) continue;
        const NetworkFace& face = set->faces[*at];
        const Loops& want = set->keys[*at];
        if (answer == 2) {
            // The first face found: regions that don't match the faces (after import, say) are
            // rebuilt from what the fill covers. Later ones only add and remove faces' regions.
            std::vector<const Loops*> sorted;
            for (const Loops& k : set->keys) sorted.push_back(&k);
            std::sort(sorted.begin(), sorted.end(), [](const Loops* a, const Loops* b) { return *a < *b; });
            const auto is_face = [&](const Loops& k) {
                return std::binary_search(sorted.begin(), sorted.end(), &k,
                                          [](const Loops* a, const Loops* b) { return *a < *b; });
            };
            for (const Region& r : net.regions) region_keys.push_back(canonical(r.loops));
            if (!std::all_of(region_keys.begin(), region_keys.end(), is_face)) {
                std::vector<Region> rebuilt;
                region_keys.clear();
                for (std::size_t i = 0; i < set->faces.size(); ++i) {
                    auto inner = doc_path_interior_point(set->faces[i].path);
                    if (inner && doc_network_fill_contains(net, *inner)) {
                        rebuilt.push_back(region_of(set->faces[i]));
                        region_keys.push_back(set->keys[i]);
                    }
                }
                net.regions = std::move(rebuilt);
            }
        }
        const auto it = std::find(region_keys.begin(), region_keys.end(), want);
        if (it != region_keys.end()) {
            answer = mode == 1 ? 1 : 0;
            if (mode != 1) {
                net.regions.erase(net.regions.begin() + (it - region_keys.begin()));
                region_keys.erase(it);
            }
        } else {
            answer = mode != 0 ? 1 : 0;
            if (mode != 0) {
                net.regions.push_back(region_of(face));
                region_keys.push_back(want);
            }
        }
        mode = answer;
    }
    return answer;
}

int doc_network_paint_face(VectorNetwork& net, Point p, int mode) {
    return doc_network_paint_drag(net, std::span<const Point>(&p, 1), mode);
}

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
        const double y = box->y0 + (f + 0.0001234567) * h;
        xs.clear();
        for (const auto& s : pieces) {
            const double ya = s.p0.y, yb = s.p1.y;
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
