#include "zelto/document/vector_faces.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <compare>
#include <iterator>
#include <limits>
#include <mutex>
#include <numeric>
#include <tuple>

#include "zelto/curves/curve_math.hpp"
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

// Loops with their segment indices sorted, then sorted. A loop of distinct indices below `count`
// is sorted by marking them in a bit set and reading it back (an outline of thousands of segments
// sorts in a pass); others by comparison.
Loops canonical(Loops loops, std::size_t count = 0) {
    std::vector<std::uint64_t> bits((count + 63) / 64, 0);
    for (auto& l : loops) {
        bool distinct = count > 0;
        std::uint64_t low = std::numeric_limits<std::uint64_t>::max(), high = 0;
        for (std::size_t i = 0; distinct && i < l.size(); ++i) {
            const std::uint64_t v = l[i];
            distinct = v < count && (bits[v / 64] >> (v % 64) & 1) == 0;
            if (!distinct) {
                for (std::size_t j = 0; j < i; ++j) bits[l[j] / 64] = 0;
                break;
            }
            bits[v / 64] |= std::uint64_t{1} << (v % 64);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (!distinct || l.empty()) {
            std::sort(l.begin(), l.end());
            continue;
        }
        std::size_t at = 0;
        for (std::uint64_t w = low / 64; w <= high / 64; ++w) {
            for (std::uint64_t word = bits[w]; word != 0; word &= word - 1)
                l[at++] = w * 64 + static_cast<std::uint64_t>(std::countr_zero(word));
            bits[w] = 0;
        }
    }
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

namespace {

// The tight box of the drawn segments, as path_bbox gives it: a segment whose control points lie
// well inside the box of every segment's ends adds nothing to that box, so only the others are
// solved for their extremes. Read from the elements as for_each_segment walks them.
std::optional<Rect> face_box(const BezPath& path) {
    if (!path.is_finite()) return std::nullopt;
    const auto& el = path.elements();
    Rect ends{INFINITY, INFINITY, -INFINITY, -INFINITY};
    bool any = false;
    const auto add = [&](Point q) {
        ends = {std::min(ends.x0, q.x), std::min(ends.y0, q.y), std::max(ends.x1, q.x), std::max(ends.y1, q.y)};
    };
    Point start{}, last{};
    for (const PathEl& e : el) {
        if (e.kind == PathElKind::MoveTo) {
            start = last = e.p[0];
            continue;
        }
        const Point to = e.kind == PathElKind::ClosePath ? start : e.p[static_cast<std::size_t>(e.point_count() - 1)];
        if (e.kind != PathElKind::ClosePath || !(last == start)) {
            add(last);
            add(to);
            any = true;
        }
        last = to;
    }
    if (!any) return std::nullopt;
    // Far wider than the rounding of a point on the curve, which lies in its control points' hull.
    const double margin = 1e-9 * (1 + std::max({std::abs(ends.x0), std::abs(ends.x1), std::abs(ends.y0), std::abs(ends.y1)}));
    const Rect inner{ends.x0 + margin, ends.y0 + margin, ends.x1 - margin, ends.y1 - margin};
    Rect box = ends;
    for (const PathEl& e : el) {
        if (e.kind == PathElKind::MoveTo || e.kind == PathElKind::ClosePath) {
            start = last = e.kind == PathElKind::MoveTo ? e.p[0] : start;
            continue;
        }
        bool inside = true;
        for (int k = 0; k + 1 < e.point_count(); ++k) {
            const Point q = e.p[static_cast<std::size_t>(k)];
            inside = inside && q.x > inner.x0 && q.x < inner.x1 && q.y > inner.y0 && q.y < inner.y1;
        }
        if (!inside) {
            const PathSeg seg = e.kind == PathElKind::CubicTo ? PathSeg::cubic(last, e.p[0], e.p[1], e.p[2])
                                                              : PathSeg::quad(last, e.p[0], e.p[1]);
            if (auto r = seg_bbox(seg)) box = box.union_with(*r);
        }
        last = e.p[static_cast<std::size_t>(e.point_count() - 1)];
    }
    return box;
}

// A segment's control box.
Rect control_box(const PathSeg& seg) {
    Rect b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int k = 0; k < seg.point_count(); ++k) {
        const Point q = seg.p[static_cast<std::size_t>(k)];
        b = {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x), std::max(b.y1, q.y)};
    }
    return b;
}

constexpr Rect kNoBox{INFINITY, INFINITY, -INFINITY, -INFINITY};
constexpr std::uint32_t kBlock = 64;

Rect with_point(const Rect& b, Point q) {
    return {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x), std::max(b.y1, q.y)};
}
Rect with_box(const Rect& b, const Rect& o) {
    return {std::min(b.x0, o.x0), std::min(b.y0, o.y0), std::max(b.x1, o.x1), std::max(b.y1, o.y1)};
}
// The box of a segment's control points between its ends (none for a line).
Rect inner_controls(const PathSeg& seg) {
    Rect b = kNoBox;
    for (int k = 1; k + 1 < seg.point_count(); ++k) b = with_point(b, seg.p[static_cast<std::size_t>(k)]);
    return b;
}
bool strictly_within(const Rect& b, const Rect& inner) {
    return b.x0 > inner.x0 && b.x1 < inner.x1 && b.y0 > inner.y0 && b.y1 < inner.y1;
}

// The blocks' boxes of the store's segments; none for fewer than a block (only whole blocks are read).
void fill_blocks(FaceRows::Store& s) {
    const std::size_t n = s.segments.size();
    if (n < kBlock) return;
    s.block_ends.assign((n + kBlock - 1) / kBlock, kNoBox);
    s.block_controls.assign(s.block_ends.size(), kNoBox);
    for (std::size_t k = 0; k < n; ++k) {
        const PathSeg& seg = s.segments[k];
        Rect& e = s.block_ends[k / kBlock];
        e = with_point(with_point(e, seg.start()), seg.end());
        s.block_controls[k / kBlock] = with_box(s.block_controls[k / kBlock], inner_controls(seg));
    }
}

// The row of height y among `rows` rows.
std::size_t row_of(const FaceRows& r, std::size_t rows, double y) {
    const double at = r.row_height > 0 ? std::floor((y - r.y0) / r.row_height) : 0;
    return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(rows - 1)));
}
std::size_t row_of(const FaceRows& r, double y) { return row_of(r, r.row_count(), y); }

// Counted first, then filled: one list for all rows rather than one allocation per row.
// `for_each_item` hands its argument each (row, item) to list, twice in the same order.
template <class ForEach>
FaceRows::Lists fill_rows(std::size_t rows, ForEach&& for_each_item) {
    FaceRows::Lists l;
    l.first.assign(rows + 1, 0);
    for_each_item([&](std::size_t row, std::uint32_t) { ++l.first[row + 1]; });
    for (std::size_t row = 0; row < rows; ++row) l.first[row + 1] += l.first[row];
    l.items.resize(l.first[rows]);
    std::vector<std::uint32_t> at(l.first.begin(), l.first.end() - 1);
    for_each_item([&](std::size_t row, std::uint32_t k) { l.items[at[row]++] = k; });
    return l;
}

// Each of the boxes with every row it reaches.
template <class Put>
void rows_of_boxes(const FaceRows& r, std::size_t rows, const std::vector<Rect>& boxes, Put&& put) {
    for (std::uint32_t k = 0; k < boxes.size(); ++k)
        for (std::size_t row = row_of(r, rows, boxes[k].y0), last = row_of(r, rows, boxes[k].y1); row <= last; ++row)
            put(row, k);
}

FaceRows rows_of(const BezPath& path, const Rect& box) {
    FaceRows r;
    if (!path.is_finite() || !(box.y1 >= box.y0)) return r;
    auto store = std::make_shared<FaceRows::Store>();
    for_each_closed_segment(path, [&](const PathSeg& seg) {
        store->segments.push_back(seg);
        store->boxes.push_back(control_box(seg));
    });
    const std::size_t n = store->segments.size();
    fill_blocks(*store);
    r.place.resize(n);
    std::iota(r.place.begin(), r.place.end(), 0U);
    if (n > 0) r.runs.emplace_back(0U, static_cast<std::uint32_t>(n));
    const std::size_t count = std::clamp<std::size_t>(n / 4, 1, 4096);
    r.y0 = box.y0;
    r.row_height = (box.y1 - box.y0) / static_cast<double>(count);
    r.base_rows = std::make_shared<const FaceRows::Lists>(
        fill_rows(count, [&](auto&& put) { rows_of_boxes(r, count, store->boxes, put); }));
    r.base = std::move(store);
    return r;
}

// Each whole block of base segments the runs cover (`block(b)`), and each of their other items (`item(k)`).
template <class Block, class Item>
void for_each_run_part(const FaceRows& r, Block&& block, Item&& item) {
    const auto base = static_cast<std::uint32_t>(r.base_size());
    for (const auto& [first, count] : r.runs)
        for (std::uint32_t k = first, end = first + count; k < end;) {
            if (k % kBlock == 0 && k + kBlock <= std::min(end, base)) {
                block(k / kBlock);
                k += kBlock;
            } else {
                item(k++);
            }
        }
}

// The tight box of the outline the rows list, as face_box gives it for their path: the ends first,
// then only the segments whose inner control points reach out of them solved, a block at a time
// where none of its segments do. None where an own segment is not finite (the base ones are).
std::optional<Rect> rows_box(const FaceRows& r) {
    if (r.empty() || r.runs.empty()) return std::nullopt;
    const auto base = static_cast<std::uint32_t>(r.base_size());
    Rect ends = kNoBox;
    bool finite = true;
    for_each_run_part(
        r, [&](std::uint32_t b) { ends = with_box(ends, r.base->block_ends[b]); },
        [&](std::uint32_t k) {
            const PathSeg& seg = r.segment(k);
            if (k >= base) finite = finite && seg.is_finite();
            ends = with_point(with_point(ends, seg.start()), seg.end());
        });
    if (!finite) return std::nullopt;
    const double margin = 1e-9 * (1 + std::max({std::abs(ends.x0), std::abs(ends.x1), std::abs(ends.y0), std::abs(ends.y1)}));
    const Rect inner{ends.x0 + margin, ends.y0 + margin, ends.x1 - margin, ends.y1 - margin};
    Rect box = ends;
    const auto solve = [&](std::uint32_t k) {
        const PathSeg& seg = r.segment(k);
        if (seg.point_count() > 2 && !strictly_within(inner_controls(seg), inner))
            if (auto b = seg_bbox(seg)) box = box.union_with(*b);
    };
    for_each_run_part(
        r,
        [&](std::uint32_t b) {
            if (strictly_within(r.base->block_controls[b], inner)) return;
            for (std::uint32_t k = b * kBlock; k < (b + 1) * kBlock; ++k) solve(k);
        },
        solve);
    return box;
}

// Each segment listed in the row, with its control box, once.
template <class Visit>
void for_each_in_row(const FaceRows& r, std::size_t row, Visit&& visit) {
    const FaceRows::Lists& base = *r.base_rows;
    const Rect* boxes = r.base->boxes.data();
    const PathSeg* segs = r.base->segments.data();
    for (std::uint32_t i = base.first[row]; i < base.first[row + 1]; ++i)
        if (const std::uint32_t k = base.items[i]; !r.is_gone(k)) visit(boxes[k], segs[k]);
    if (!r.own_rows.first.empty())
        for (std::uint32_t i = r.own_rows.first[row]; i < r.own_rows.first[row + 1]; ++i) {
            const std::uint32_t j = r.own_rows.items[i];
            visit(r.own.boxes[j], r.own.segments[j]);
        }
}

// The winding ray runs to +x: a segment whose control box misses p's height, or lies wholly left
// of p, adds nothing, and every other one is listed in p's row. p stands where the rows were traced.
// `reversed`: of the outline walked back, each segment turned round.
int winding_at(const FaceRows& r, Point p, bool reversed = false) {
    int w = 0;
    for_each_in_row(r, row_of(r, p.y), [&](const Rect& b, const PathSeg& seg) {
        if (p.y >= b.y0 && p.y <= b.y1 && p.x < b.x1) w += seg_winding(reversed ? seg.reversed() : seg, p);
    });
    return w;
}

// The winding numbers at the points of the path doc_network_fill_path gives (all 0 where it is not
// finite), as path_winding gives them, without building it: each region's loop walked as that path
// walks it, each segment counted only at the points whose height its control box reaches, right
// of them (as in the rows). A region given rows (`by_rows`, one per region or none) has the path of
// the face they were made for (or that path walked back), standing off the points by `offset` (as
// a face set's do): it is counted there instead, unless corners are rounded (the fill's path then
// is not the faces').
struct RegionRows {
    const FaceRows* rows = nullptr;
    bool reversed = false;
};
std::vector<int> regions_windings_at(const VectorNetwork& plain, std::span<const Point> points,
                                     std::span<const RegionRows> by_rows = {}, Point offset = {}) {
    const auto rounded = doc_network_round_corners(plain);
    const VectorNetwork& net = rounded ? *rounded : plain;
    std::vector<int> w(points.size(), 0);
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return points[a].y < points[b].y; });
    std::vector<double> ys;
    for (const std::size_t i : order) ys.push_back(points[i].y);
    bool finite = true;
    const auto visit = [&](const PathSeg& seg) {
        for (int k = 0; k < seg.point_count(); ++k) finite = finite && is_finite(seg.p[static_cast<std::size_t>(k)]);
        if (!finite) return;
        const Rect c = control_box(seg);
        const auto lo = std::lower_bound(ys.begin(), ys.end(), c.y0), hi = std::upper_bound(ys.begin(), ys.end(), c.y1);
        for (auto it = lo; it < hi; ++it)
            if (const std::size_t i = order[static_cast<std::size_t>(it - ys.begin())]; points[i].x < c.x1)
                w[i] += seg_winding(seg, points[i]);
    };
    const auto& segs = net.segments;
    std::vector<std::uint64_t> entries;
    for (std::size_t j = 0; j < net.regions.size(); ++j) {
        if (!rounded && j < by_rows.size() && by_rows[j].rows) {
            for (std::size_t i = 0; i < points.size(); ++i) w[i] += winding_at(*by_rows[j].rows, points[i] - offset, by_rows[j].reversed);
            continue;
        }
        for (const auto& loop : net.regions[j].loops) {
            // As doc_network_append_loop walks it.
            entries.clear();
            for (const std::uint64_t e : loop)
                if (e < segs.size()) entries.push_back(e);
            const auto first = doc_network_loop_start(net, entries);
            if (!first) continue;
            std::uint64_t cur = *first;
            const Point start = doc_vertex_pos(net.vertices[cur]);
            finite = finite && is_finite(start);
            Point last = start;
            for (const std::uint64_t e : entries) {
                const Segment& sg = segs[e];
                const bool forward = cur == sg.a;
                cur = forward ? sg.b : sg.a;
                if (!doc_segment_ends_exist(net, sg)) continue;
                const Point a = doc_vertex_pos(net.vertices[sg.a]), b = doc_vertex_pos(net.vertices[sg.b]);
                const PathSeg seg = doc_segment_is_line(sg) ? PathSeg::line(last, forward ? b : a)
                                    : forward           ? PathSeg::cubic(last, a + sg.ta, b + sg.tb, b)
                                                        : PathSeg::cubic(last, b + sg.tb, a + sg.ta, a);
                visit(seg);
                last = seg.end();
            }
            if (!(last == start)) visit(PathSeg::line(last, start));
        }
    }
    if (!finite) std::fill(w.begin(), w.end(), 0);
    return w;
}

// The face under p: the smallest containing it, the earlier of equal ones.
std::optional<std::size_t> face_index_at(const NetworkFaceSet& set, Point p) {
    p = p - set.offset;
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const Rect& b = set.box(i);
        if (!(p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1)) continue;
        if (set.rows(i).empty() || winding_at(set.rows(i), p) % 2 == 0) continue;
        if (!best || std::strong_order(set.face(i).area, set.face(*best).area) < 0) best = i;
    }
    return best;
}

constexpr std::uint64_t kNoEdge = std::numeric_limits<std::uint64_t>::max();

std::uint64_t key_of(const NetworkHalfEdge& h) { return 2 * h.segment + (h.forward ? 0 : 1); }
NetworkHalfEdge edge_at(std::uint64_t key) { return {key / 2, key % 2 == 0}; }

void order_around(std::vector<Outgoing>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Outgoing& x, const Outgoing& y) {
        auto c = std::strong_order(x.primary, y.primary);
        if (c != 0) return c < 0;
        return std::strong_order(x.secondary, y.secondary) < 0;
    });
}

// Each half-edge arriving at the vertex is followed, along its face, by the one leaving just
// before its reverse in the vertex's angular order.
void link_around(const std::vector<Outgoing>& list, std::vector<std::uint64_t>& next) {
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Outgoing& nx = list[k == 0 ? list.size() - 1 : k - 1];
        next[key_of({list[k].segment, !list[k].forward})] = key_of({nx.segment, nx.forward});
    }
}

// A face's boundary walked from its smallest half-edge key.
struct Cycle {
    std::vector<NetworkHalfEdge> edges;
    double area = 0;
};

// A part's outer boundary, cut out of the face around it: its path stands with the faces (see
// NetworkFaceSet::offset), its first point where the network has it. Its loops and path are traced
// only once a face around the part needs them (most parts lie in none), then shared by the traces
// after while the boundary stands.
struct HoleShape {
    Loops loops;
    BezPath path;
};
struct Hole {
    std::shared_ptr<const HoleShape> shape;
    std::uint64_t component = 0;
    double area = 0;
    Point rep;
    std::size_t cycle = 0;
};

// The segments at each vertex, in rising order, and the vertices where three or more half-edge
// ends meet, kept with a trace for the next: built once from a whole network, then patched where a
// retrace's changed segments end, so that an edit reads and writes only the lists it touches.
struct Adjacency {
    // The lists as built: vertex v's are at[first[v] .. first[v + 1]).
    std::vector<std::size_t> first;
    std::vector<std::uint64_t> at;
    // Lists patched since (vertex v's is patches[patch_of[v] - 1] when patch_of[v] is not 0).
    std::vector<std::uint32_t> patch_of;
    std::vector<std::vector<std::uint64_t>> patches;
    // Rising.
    std::vector<std::uint64_t> junctions;

    bool empty() const { return first.empty(); }
    std::span<const std::uint64_t> of(std::uint64_t v) const {
        if (v < patch_of.size() && patch_of[v] != 0) return patches[patch_of[v] - 1];
        if (v + 1 < first.size()) return {at.data() + first[v], first[v + 1] - first[v]};
        return {};
    }
};

// How many half-edge ends meet at v: a segment closing on v counts twice.
std::size_t ends_at(const VectorNetwork& net, std::span<const std::uint64_t> list, std::uint64_t v) {
    std::size_t ends = 0;
    for (const std::uint64_t i : list)
        ends += static_cast<std::size_t>(net.segments[i].a == v) + static_cast<std::size_t>(net.segments[i].b == v);
    return ends;
}

Adjacency adjacency_of(const VectorNetwork& net) {
    const std::size_t nv = net.vertices.size(), ns = net.segments.size();
    Adjacency adj;
    adj.first.assign(nv + 1, 0);
    for (const Segment& s : net.segments)
        if (doc_segment_ends_exist(net, s)) {
            ++adj.first[s.a + 1];
            if (s.b != s.a) ++adj.first[s.b + 1];
        }
    for (std::size_t v = 0; v < nv; ++v) adj.first[v + 1] += adj.first[v];
    adj.at.resize(adj.first[nv]);
    std::vector<std::size_t> fill(adj.first.begin(), adj.first.end() - 1);
    for (std::uint64_t i = 0; i < ns; ++i) {
        const Segment& s = net.segments[i];
        if (!doc_segment_ends_exist(net, s)) continue;
        adj.at[fill[s.a]++] = i;
        if (s.b != s.a) adj.at[fill[s.b]++] = i;
    }
    adj.patch_of.assign(nv, 0);
    for (std::uint64_t v = 0; v < nv; ++v)
        if (adj.first[v + 1] - adj.first[v] >= 2 && ends_at(net, adj.of(v), v) >= 3) adj.junctions.push_back(v);
    return adj;
}

// The lists at the ends, before and now, of the changed segments (`changed`, rising; the rest stand
// as they were, at the same points), from the network before (`nv0` points, segments `s0`).
void patch_adjacency(Adjacency& adj, std::size_t nv0, const std::vector<Segment>& s0,
                     const std::vector<std::uint64_t>& changed, const VectorNetwork& net) {
    const std::size_t nv = net.vertices.size(), ns0 = s0.size();
    if (adj.patch_of.size() < nv) adj.patch_of.resize(nv, 0);
    // (vertex, segment) for each changed segment's end now; the vertices to list again.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> now;
    std::vector<std::uint64_t> ends;
    for (const std::uint64_t i : changed) {
        if (i < ns0 && s0[i].a < nv0 && s0[i].b < nv0) {
            ends.push_back(s0[i].a);
            ends.push_back(s0[i].b);
        }
        const Segment& s = net.segments[i];
        if (!doc_segment_ends_exist(net, s)) continue;
        now.emplace_back(s.a, i);
        if (s.b != s.a) now.emplace_back(s.b, i);
        ends.push_back(s.a);
        ends.push_back(s.b);
    }
    std::sort(now.begin(), now.end());
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    std::vector<std::uint64_t> list;
    for (const std::uint64_t v : ends) {
        list.clear();
        for (const std::uint64_t i : adj.of(v))
            if (!std::binary_search(changed.begin(), changed.end(), i)) list.push_back(i);
        const std::size_t kept = list.size();
        for (auto it = std::lower_bound(now.begin(), now.end(), std::pair{v, std::uint64_t{0}});
             it != now.end() && it->first == v; ++it)
            list.push_back(it->second);
        std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
        if (adj.patch_of[v] == 0) {
            adj.patches.emplace_back();
            adj.patch_of[v] = static_cast<std::uint32_t>(adj.patches.size());
        }
        adj.patches[adj.patch_of[v] - 1] = list;
        const bool junction = ends_at(net, list, v) >= 3;
        const auto at = std::lower_bound(adj.junctions.begin(), adj.junctions.end(), v);
        const bool was = at != adj.junctions.end() && *at == v;
        if (junction && !was) adj.junctions.insert(at, v);
        if (!junction && was) adj.junctions.erase(at);
    }
    // Built again once the patches are many: a patched list costs a block of its own.
    if (adj.patches.size() > 64 + nv / 16) adj = adjacency_of(net);
}

// Marks a retrace sets and clears again, entry by entry: they stand all clear between retraces and
// are handed from each trace to the next, so that a retrace neither allocates nor clears them whole.
struct RetraceMarks {
    std::vector<char> touched;  // per vertex
    std::vector<char> moved;    // per vertex
    std::vector<char> dirty;    // per half-edge
    std::vector<char> seen;     // per half-edge
    // Per vertex: the place of the part a vertex names, while a finish lists them (else all ones).
    std::vector<std::uint32_t> slot;

    void fit(std::size_t nv, std::size_t ns) {
        touched.resize(nv, 0);
        moved.resize(nv, 0);
        dirty.resize(2 * ns, 0);
        seen.resize(2 * ns, 0);
    }
};

// What one network's trace keeps for the next: the successor of every half-edge, each half-edge's
// share of a cycle's area taken from its own start, the cycles they form, the holes, and for each
// cycle its face (or none) and its own part's hole (or none).
struct Tracing {
    std::vector<std::uint64_t> next;
    std::vector<double> share;
    std::vector<Cycle> cycles;
    std::vector<std::uint32_t> cycle_of;
    // Each half-edge's place in its cycle.
    std::vector<std::uint32_t> pos_of;
    std::vector<Hole> holes;
    std::vector<std::int64_t> face_of;
    std::vector<std::int64_t> own_hole;
    // After a retrace: the segments whose shape may differ from the earlier trace's (marked in
    // `reshaped`, listed in `reshaped_list`, by which the next retrace clears them).
    std::vector<char> reshaped;
    std::vector<std::uint64_t> reshaped_list;
    // Kept for retracing (empty in a trace that is not): the lists at each vertex, the marks, and
    // each vertex's part as the union of the segments in order names it (its root).
    Adjacency adj;
    RetraceMarks marks;
    std::vector<std::uint64_t> root;
};

// The part of a cubic's share of a closed path's signed area (½∮x dy − y dx) that the cubic's own
// shape gives, taken from its start: it stands while the segment moves whole, so an edit
// computes it again only for the segments it changed. The same quadrature as path_signed_area's,
// in the same order, so that a cycle's area is the area of its path to the last bit.
double area_share(const CubicBez& c) {
    static constexpr std::array<double, 3> x = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static constexpr std::array<double, 3> w = {5.0 / 9, 8.0 / 9, 5.0 / 9};
    PathSeg r = PathSeg::from(c);
    for (Point& q : r.p) q = q - c.p0;
    double sum = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const double t = 0.5 + 0.5 * x[i];
        sum += w[i] * cross(r.eval(t), r.deriv(t));
    }
    return 0.25 * sum;
}

void set_shares(const VectorNetwork& net, std::uint64_t i, std::vector<double>& share) {
    const CubicBez c = seg_cubic(net, net.segments[i]);
    share[2 * i] = area_share(c);
    share[2 * i + 1] = area_share(c.reversed());
}

// The signed area of the closed path along the edges (0 when it is not finite): each half-edge's
// share plus what its ends give. Each starts where the one before ends: a point is read once.
double cycle_area(const VectorNetwork& net, const std::vector<double>& share, const std::vector<NetworkHalfEdge>& edges) {
    if (edges.empty()) return 0;
    double area = 0;
    Point o = doc_vertex_pos(net.vertices[start_of(net, edges.front())]);
    for (const NetworkHalfEdge& h : edges) {
        const Point e = doc_vertex_pos(net.vertices[end_of(net, h)]);
        area += share[key_of(h)] + 0.5 * cross(o, e - o);
        o = e;
    }
    return std::isfinite(area) ? area : 0;
}

// The cycle through `from`, walked from its smallest key; none when the walk does not close.
std::optional<Cycle> walk_from(const VectorNetwork& net, const Tracing& t, std::uint64_t from, std::vector<char>& seen) {
    const std::vector<std::uint64_t>& next = t.next;
    Cycle c;
    std::uint64_t k = from, lowest_key = from;
    std::size_t lowest = 0;
    do {
        if (k == kNoEdge || c.edges.size() >= next.size()) return std::nullopt;
        seen[k] = 1;
        if (k < lowest_key) {
            lowest_key = k;
            lowest = c.edges.size();
        }
        c.edges.push_back(edge_at(k));
        k = next[k];
    } while (k != from);
    std::rotate(c.edges.begin(), c.edges.begin() + static_cast<std::ptrdiff_t>(lowest), c.edges.end());
    c.area = cycle_area(net, t.share, c.edges);
    return c;
}

// Where a retrace may copy an earlier cycle instead of following it: the half-edges walked again
// (`dirty`, whose successors may differ), marked, and those of them the earlier trace had, by place.
struct RetraceBreaks {
    std::span<const char> dirty;
    // (earlier cycle, place in it), sorted.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> at;
};

// As walk_from over a retrace's links, walked from a dirty half-edge: from a half-edge that is not
// dirty, every one up to the next dirty one in its earlier cycle keeps its successor, so that stretch
// is copied from the earlier cycle whole. The stretches are noted first and copied once, from the
// smallest key on, rather than gathered and turned round.
std::optional<Cycle> walk_retraced(const VectorNetwork& net, const Tracing& t, const Tracing& before,
                                   const RetraceBreaks& br, std::uint64_t from, std::vector<char>& seen) {
    const std::vector<std::uint64_t>& next = t.next;
    struct Stretch {
        const NetworkHalfEdge* at = nullptr;
        std::size_t len = 1;
        NetworkHalfEdge edge;
    };
    std::vector<Stretch> stretches;
    std::size_t total = 0, lowest = 0;
    std::uint64_t k = from, lowest_key = from;
    const auto note = [&](const Stretch& st) {
        for (std::size_t i = 0; i < st.len; ++i)
            if (const std::uint64_t key = key_of(st.at ? st.at[i] : st.edge); key < lowest_key) {
                lowest_key = key;
                lowest = total + i;
            }
        total += st.len;
        stretches.push_back(st);
    };
    do {
        if (k == kNoEdge || total >= next.size()) return std::nullopt;
        // Only a changed segment's half-edges can be new since, and they are dirty.
        if (br.dirty[k]) {
            seen[k] = 1;
            note({nullptr, 1, edge_at(k)});
            k = next[k];
            continue;
        }
        const auto cyc = before.cycle_of[k];
        const auto& was = before.cycles[cyc].edges;
        const std::size_t m = was.size(), p = before.pos_of[k];
        // The next dirty place after p, round the cycle's end; p itself when the cycle has none.
        auto it = std::upper_bound(br.at.begin(), br.at.end(), std::pair{cyc, static_cast<std::uint32_t>(p)});
        if (it == br.at.end() || it->first != cyc) it = std::lower_bound(br.at.begin(), br.at.end(), std::pair{cyc, 0U});
        const std::size_t q = it != br.at.end() && it->first == cyc ? it->second : p;
        const std::size_t len = q > p ? q - p : m - p + q;
        if (total + len > next.size()) return std::nullopt;
        const std::size_t head = std::min(len, m - p);
        note({was.data() + p, head, {}});
        if (head < len) note({was.data(), len - head, {}});
        k = key_of(was[q]);
    } while (k != from);
    Cycle c;
    c.edges.reserve(total);
    // Places [lo, hi) of the walk, appended.
    const auto copy = [&](std::size_t lo, std::size_t hi) {
        std::size_t start = 0;
        for (const Stretch& st : stretches) {
            const std::size_t b = std::max(lo, start), e = std::min(hi, start + st.len);
            if (b < e) {
                if (st.at) c.edges.insert(c.edges.end(), st.at + (b - start), st.at + (e - start));
                else c.edges.push_back(st.edge);
            }
            start += st.len;
        }
    };
    copy(lowest, total);
    copy(0, lowest);
    c.area = cycle_area(net, t.share, c.edges);
    return c;
}

void index_cycles(Tracing& t) {
    t.cycle_of.assign(t.next.size(), 0);
    t.pos_of.assign(t.next.size(), 0);
    for (std::size_t i = 0; i < t.cycles.size(); ++i)
        for (std::size_t j = 0; j < t.cycles[i].edges.size(); ++j) {
            const std::uint64_t k = key_of(t.cycles[i].edges[j]);
            t.cycle_of[k] = static_cast<std::uint32_t>(i);
            t.pos_of[k] = static_cast<std::uint32_t>(j);
        }
}

Tracing trace_all(const VectorNetwork& net) {
    const std::size_t nv = net.vertices.size();
    const std::size_t ns = net.segments.size();
    std::vector<std::vector<Outgoing>> out(nv);
    for (std::uint64_t i = 0; i < ns; ++i) {
        const Segment& s = net.segments[i];
        if (!doc_segment_ends_exist(net, s)) continue;
        out[s.a].push_back(outgoing_of(net, i, true));
        out[s.b].push_back(outgoing_of(net, i, false));
    }
    Tracing t;
    t.next.assign(2 * ns, kNoEdge);
    t.share.assign(2 * ns, 0);
    for (std::uint64_t i = 0; i < ns; ++i)
        if (doc_segment_ends_exist(net, net.segments[i])) set_shares(net, i, t.share);
    for (auto& list : out) {
        order_around(list);
        link_around(list, t.next);
    }
    // Keys in rising order: each cycle is met first at its smallest key.
    std::vector<char> seen(2 * ns, 0);
    for (std::uint64_t k = 0; k < 2 * ns; ++k)
        if (t.next[k] != kNoEdge && !seen[k])
            if (auto c = walk_from(net, t, k, seen)) t.cycles.push_back(std::move(*c));
    return t;
}

// Whether a point now at `now` stands where it stood (`was`) moved by `shift`: exactly so without a
// shift; within the rounding of the shift's subtraction otherwise.
bool shifted_to(Point was, Point now, Point shift) {
    if (shift == Point{}) return was == now;
    const auto near = [](double w, double n, double d) {
        return std::abs(n - (w + d)) <= 1e-12 * (1 + std::abs(w) + std::abs(n) + std::abs(d));
    };
    return near(was.x, now.x, shift.x) && near(was.y, now.y, shift.y);
}

// The points that moved other than by one offset the rest share, and that offset: refitting a
// layer's box to its outline moves every point by the same offset. No offset is tried first, then
// the moves of three sample points; none when each leaves more than `limit` points moved.
std::optional<std::vector<std::uint64_t>> moved_points(const std::vector<Point>& v0, const std::vector<Vertex>& v,
                                                       std::size_t limit, Point& shift) {
    const std::size_t n = v0.size();
    std::vector<std::uint64_t> moved;
    for (std::uint64_t i = 0; i < n; ++i)
        if (v0[i].x != v[i].x || v0[i].y != v[i].y) {
            moved.push_back(i);
            if (moved.size() > limit) break;
        }
    if (moved.size() <= limit) {
        shift = Point{};
        return moved;
    }
    std::vector<Point> offsets;
    for (const std::size_t sample : {std::size_t{0}, n / 2, n - 1})
        if (sample < n) {
            const Point d = doc_vertex_pos(v[sample]) - v0[sample];
            if (is_finite(d) && !(d == Point{}) && std::ranges::find(offsets, d) == offsets.end()) offsets.push_back(d);
        }
    for (const Point d : offsets) {
        moved.clear();
        for (std::uint64_t i = 0; i < n && moved.size() <= limit; ++i)
            if (!shifted_to(v0[i], doc_vertex_pos(v[i]), d)) moved.push_back(i);
        if (moved.size() <= limit) {
            shift = d;
            return moved;
        }
    }
    return std::nullopt;
}

// What changed in a network since the points (`v0`) and segments (`s0`) traced last: the segments
// changed or added, and the points moved other than by `shift`, which the rest moved by.
struct NetworkChanges {
    std::vector<std::uint64_t> segments;
    std::vector<std::uint64_t> moved;
    Point shift;

    bool none() const { return segments.empty() && moved.empty() && shift == Point{}; }
};

// None where the change is too wide to gain by retracing (or removes points or segments, which
// renumbers the rest).
std::optional<NetworkChanges> changes_since(const std::vector<Point>& v0, const std::vector<Segment>& s0,
                                            const VectorNetwork& net) {
    const std::size_t nv0 = v0.size(), ns0 = s0.size();
    const std::size_t nv = net.vertices.size(), ns = net.segments.size();
    if (nv < nv0 || ns < ns0) return std::nullopt;
    const std::size_t limit = 16 + ns / 16;
    NetworkChanges c;
    if (nv == nv0) {
        // With no point added, a segment equal to its earlier self ends where it ended.
        const auto end = net.segments.begin() + static_cast<std::ptrdiff_t>(ns0);
        for (auto [now, was] = std::mismatch(net.segments.begin(), end, s0.begin()); now != end;
             std::tie(now, was) = std::mismatch(now + 1, end, was + 1)) {
            c.segments.push_back(static_cast<std::uint64_t>(now - net.segments.begin()));
            if (c.segments.size() > limit) return std::nullopt;
        }
        for (std::uint64_t i = ns0; i < ns; ++i) c.segments.push_back(i);
    } else {
        for (std::uint64_t i = 0; i < ns; ++i) {
            const Segment& s = net.segments[i];
            if (i >= ns0 || !(s0[i] == s) || s.a >= nv0 || s.b >= nv0) c.segments.push_back(i);
        }
    }
    if (c.segments.size() > limit) return std::nullopt;
    auto moved = moved_points(v0, net.vertices, limit - c.segments.size(), c.shift);
    if (!moved) return std::nullopt;
    c.moved = std::move(*moved);
    return c;
}

// The trace of `net` from that of the points and segments before (`before`, `s0`) and what changed
// since (`ch`): only the vertices the changed segments end at, the moved points and their
// neighbours are ordered again, and only the cycles through half-edges arriving there are walked
// again. Points that all moved by one offset count as unmoved: their cycles stand as they stood,
// moved by it. Then every point where three or more half-edges meet is ordered again too, since
// the offset's rounding may tip a tie there. `kept` gets, per cycle, the earlier cycle it is (or -1).
// The earlier trace's shares and the cycles that stand move into this one rather than being copied:
// it is dropped after this, read only for the cycles walked again.
std::optional<Tracing> retrace(Tracing& before, std::size_t nv0, const std::vector<Segment>& s0,
                               const NetworkChanges& ch, const VectorNetwork& net, std::vector<std::int64_t>& kept) {
    const std::size_t ns0 = s0.size();
    const std::size_t nv = net.vertices.size(), ns = net.segments.size();
    const std::vector<std::uint64_t>& changed = ch.segments;
    const std::vector<std::uint64_t>& moved = ch.moved;
    const Point shift = ch.shift;
    Tracing t;
    t.adj = std::move(before.adj);
    if (t.adj.empty()) t.adj = adjacency_of(net);
    else patch_adjacency(t.adj, nv0, s0, changed, net);
    const Adjacency& adj = t.adj;
    t.marks = std::move(before.marks);
    t.marks.fit(nv, ns);
    RetraceMarks& marks = t.marks;
    std::vector<std::uint64_t> order_again;
    auto touch = [&](std::uint64_t v) {
        if (v < nv && !marks.touched[v]) {
            marks.touched[v] = 1;
            order_again.push_back(v);
        }
    };
    // The earlier trace's successors are patched in place: a half-edge walked again is dirty, and
    // only a changed segment's half-edges can be new since (see walk_retraced and splice_of).
    t.next = std::move(before.next);
    t.next.resize(2 * ns, kNoEdge);
    // Shares stand for the segments whose shape stands (those moved by the offset among them).
    t.share = std::move(before.share);
    t.share.resize(2 * ns, 0);
    t.reshaped = std::move(before.reshaped);
    for (const std::uint64_t i : before.reshaped_list) t.reshaped[i] = 0;
    t.reshaped.resize(ns, 0);
    std::vector<char>& reshaped = t.reshaped;
    const auto reshape = [&](std::uint64_t i) {
        if (reshaped[i]) return;
        reshaped[i] = 1;
        t.reshaped_list.push_back(i);
        if (doc_segment_ends_exist(net, net.segments[i])) set_shares(net, i, t.share);
    };
    for (std::uint64_t v : moved) {
        marks.moved[v] = 1;
        for (const std::uint64_t i : adj.of(v)) reshape(i);
    }
    std::vector<std::uint64_t> dirty;
    for (std::uint64_t i : changed) {
        reshape(i);
        if (i < ns0 && s0[i].a < nv0 && s0[i].b < nv0) {
            touch(s0[i].a);
            touch(s0[i].b);
        }
        if (doc_segment_ends_exist(net, net.segments[i])) {
            touch(net.segments[i].a);
            touch(net.segments[i].b);
        }
        t.next[2 * i] = t.next[2 * i + 1] = kNoEdge;
        dirty.push_back(2 * i);
        dirty.push_back(2 * i + 1);
    }
    for (std::uint64_t v : moved) {
        touch(v);
        for (const std::uint64_t i : adj.of(v)) {
            const Segment& s = net.segments[i];
            touch(s.a == v ? s.b : s.a);
        }
    }
    std::vector<Outgoing> list;
    // The half-edges leaving v, in angular order.
    const auto order_at = [&](std::uint64_t v) {
        list.clear();
        for (const std::uint64_t i : adj.of(v)) {
            if (net.segments[i].a == v) list.push_back(outgoing_of(net, i, true));
            if (net.segments[i].b == v) list.push_back(outgoing_of(net, i, false));
        }
        order_around(list);
    };
    // Only the half-edges arriving where a point moved, or whose successor differs, are walked
    // again (with those of the changed segments): a cycle that keeps every successor and point
    // stands as it stood, such as the outer boundary when a chord joins two points inside.
    std::vector<std::uint64_t> was;
    const auto relink = [&](std::uint64_t v) {
        order_at(v);
        was.clear();
        for (const Outgoing& o : list) was.push_back(t.next[key_of({o.segment, !o.forward})]);
        link_around(list, t.next);
        for (std::size_t k = 0; k < list.size(); ++k)
            if (const auto key = key_of({list[k].segment, !list[k].forward}); marks.moved[v] || t.next[key] != was[k])
                dirty.push_back(key);
    };
    for (std::uint64_t v : order_again) relink(v);
    // Where two half-edges meet, either order links them alike; elsewhere a shifted point is
    // ordered again from where it stands.
    if (!(shift == Point{}))
        for (const std::uint64_t v : adj.junctions)
            if (!marks.touched[v]) relink(v);
    for (const std::uint64_t v : order_again) marks.touched[v] = 0;
    for (const std::uint64_t v : moved) marks.moved[v] = 0;
    // Whether half-edge k was one of the earlier trace's: a changed segment's as it stood then, any
    // other one walked again as it stands (it stood then as now).
    const auto stood_before = [&](std::uint64_t k) {
        const std::uint64_t i = k / 2;
        if (!std::binary_search(changed.begin(), changed.end(), i)) return true;
        return i < ns0 && s0[i].a < nv0 && s0[i].b < nv0;
    };
    std::vector<char> stale(before.cycles.size(), 0);
    RetraceBreaks breaks;
    breaks.dirty = marks.dirty;
    for (std::uint64_t k : dirty) {
        if (marks.dirty[k]) continue;
        marks.dirty[k] = 1;
        if (stood_before(k)) {
            stale[before.cycle_of[k]] = 1;
            breaks.at.emplace_back(before.cycle_of[k], before.pos_of[k]);
        }
    }
    std::sort(breaks.at.begin(), breaks.at.end());
    std::vector<Cycle> walked;
    bool closed = true;
    for (std::uint64_t k : dirty) {
        if (t.next[k] == kNoEdge || marks.seen[k]) continue;
        auto c = walk_retraced(net, t, before, breaks, k, marks.seen);
        if (!c) {
            closed = false;
            break;
        }
        walked.push_back(std::move(*c));
    }
    for (const std::uint64_t k : dirty) marks.dirty[k] = marks.seen[k] = 0;
    if (!closed) return std::nullopt;
    const auto first_key = [](const Cycle& c) { return key_of(c.edges.front()); };
    std::sort(walked.begin(), walked.end(), [&](const Cycle& x, const Cycle& y) { return first_key(x) < first_key(y); });
    kept.clear();
    std::size_t w = 0;
    for (std::size_t j = 0; j <= before.cycles.size(); ++j) {
        const bool more = j < before.cycles.size();
        if (more && stale[j]) continue;
        while (w < walked.size() && (!more || first_key(walked[w]) < first_key(before.cycles[j]))) {
            t.cycles.push_back(std::move(walked[w++]));
            kept.push_back(-1);
        }
        if (!more) break;
        t.cycles.push_back(std::move(before.cycles[j]));
        kept.push_back(static_cast<std::int64_t>(j));
    }
    index_cycles(t);
    // The parts stand where segments were only added: the union of the segments in order then runs
    // as it ran up to them, and they join parts after (a join renames the one part's vertices).
    if (!before.root.empty() && (changed.empty() || changed.front() >= ns0)) {
        t.root = std::move(before.root);
        for (std::uint64_t v = t.root.size(); v < nv; ++v) t.root.push_back(v);
        for (const std::uint64_t i : changed) {
            const Segment& s = net.segments[i];
            if (!doc_segment_ends_exist(net, s)) continue;
            const std::uint64_t ra = t.root[s.a], rb = t.root[s.b];
            if (ra != rb) std::replace(t.root.begin(), t.root.end(), ra, rb);
        }
    }
    return t;
}

void move_path(BezPath& path, Point by) {
    for (PathEl& el : path.elements_mut())
        for (int i = 0; i < el.point_count(); ++i) el.p[static_cast<std::size_t>(i)] = el.p[static_cast<std::size_t>(i)] + by;
}

// How a cycle walked again comes from an earlier one (`cycle`): `run` of its half-edges, from its
// position `from` on (round its end), stand in the same order and shape at the new cycle's
// position `at` on (round its end); the new cycle's other half-edges are its own.
struct Splice {
    std::size_t cycle = 0;
    std::size_t at = 0;
    std::size_t from = 0;
    std::size_t run = 0;
    std::size_t was_size = 0;
    std::size_t now_size = 0;

    std::size_t gone() const { return was_size - run; }
    // The earlier cycle's position of the k-th half-edge it lost.
    std::size_t gone_at(std::size_t k) const { return (from + run + k) % was_size; }
};

// New positions [begin, end): the earlier cycle's from `from` on (`earlier`), or the new cycle's own.
struct Piece {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t from = 0;
    bool earlier = false;
};

// The new cycle in pieces, each running straight through the earlier cycle or through new half-edges.
std::vector<Piece> pieces_of(const Splice& s) {
    std::vector<Piece> out;
    for (std::size_t i = 0; i < s.now_size;) {
        const std::size_t d = (i + s.now_size - s.at) % s.now_size;
        Piece p;
        p.begin = i;
        std::size_t len = 0;
        if (d < s.run) {
            p.earlier = true;
            p.from = (s.from + d) % s.was_size;
            len = std::min({s.run - d, s.now_size - i, s.was_size - p.from});
        } else {
            len = std::min(s.now_size - d, s.now_size - i);
        }
        p.end = i + len;
        out.push_back(p);
        i += len;
    }
    return out;
}

// Cycles with more new half-edges than this are traced whole: splicing gains little there.
constexpr std::size_t kSpliceMost = 64;

// The longest stretch of the new cycle (round its end) that runs on through one earlier cycle
// with its shape, where the rest is short: a point added on a side or moved, a side bent, or a
// chord cutting a face in two (each half is a stretch of the earlier outline and the chord).
std::optional<Splice> splice_of(const Tracing& before, const Cycle& now, const std::vector<char>& reshaped) {
    const auto& b = now.edges;
    const std::size_t n = b.size();
    if (n < 3) return std::nullopt;
    const auto stood = [&](const NetworkHalfEdge& h) {
        // A changed segment is reshaped: any other one stood in the earlier trace as it stands.
        return !reshaped[h.segment];
    };
    std::size_t i0 = 0;
    while (i0 < n && !stood(b[i0])) ++i0;
    if (i0 == n) return std::nullopt;
    const std::size_t cycle = before.cycle_of[key_of(b[i0])];
    const auto& a = before.cycles[cycle].edges;
    const std::size_t m = a.size();
    // Whether b[i + d] stands d places after a[p] (both round their ends).
    const auto runs_on = [&](std::size_t i, std::size_t p, std::size_t d) {
        const NetworkHalfEdge& h = b[(i + d) % n];
        return h == a[(p + d) % m] && !reshaped[h.segment];
    };
    // Back to where the stretch through b[i0] starts, so that the scan below starts a stretch.
    std::size_t start = i0, p0 = before.pos_of[key_of(b[i0])];
    for (std::size_t back = 0; back + 1 < n && runs_on((start + n - 1) % n, (p0 + m - 1) % m, 0); ++back) {
        start = (start + n - 1) % n;
        p0 = (p0 + m - 1) % m;
    }
    Splice s{cycle, 0, 0, 0, m, n};
    for (std::size_t scanned = 0; scanned < n;) {
        const std::size_t i = (start + scanned) % n;
        const std::uint64_t k = key_of(b[i]);
        if (!stood(b[i]) || before.cycle_of[k] != cycle) {
            ++scanned;
            continue;
        }
        const std::size_t p = before.pos_of[k];
        // Compared in pieces that run round neither end.
        const std::size_t most = std::min(n - scanned, m);
        std::size_t len = 1;
        while (len < most) {
            const std::size_t bi = (i + len) % n, ap = (p + len) % m;
            const std::size_t chunk = std::min({most - len, n - bi, m - ap});
            std::size_t k2 = 0;
            while (k2 < chunk && b[bi + k2] == a[ap + k2] && !reshaped[b[bi + k2].segment]) ++k2;
            len += k2;
            if (k2 < chunk) break;
        }
        if (len > s.run) {
            s.run = len;
            s.at = i;
            s.from = p;
        }
        scanned += len;
    }
    if (s.run < 2 || n - s.run > kSpliceMost) return std::nullopt;
    return s;
}

// The loop of cycle `f` spliced from an earlier cycle whose loops were its segments, once each, in
// order: where the new cycle is as plain (its new half-edges walk no segment it walks the other
// way, and it passes its first point once), tracing its loops gives its segments in order.
std::optional<Loop> spliced_loop(const Tracing& t, std::size_t f, const Loops& was_loops, const Cycle& was,
                                 const std::vector<Piece>& pieces) {
    const Cycle& now = t.cycles[f];
    if (was_loops.size() != 1 || was_loops[0].size() != was.edges.size()) return std::nullopt;
    if (!std::equal(was.edges.begin(), was.edges.end(), was_loops[0].begin(),
                    [](const NetworkHalfEdge& h, std::uint64_t seg) { return h.segment == seg; }))
        return std::nullopt;
    // The half-edges leaving the first point, round it: none but the first may be this cycle's.
    const std::uint64_t first = key_of(now.edges.front());
    for (std::uint64_t k = t.next[first ^ 1]; k != first; k = t.next[k ^ 1])
        if (k == kNoEdge || t.cycle_of[k] == f) return std::nullopt;
    Loop loop;
    loop.reserve(now.edges.size());
    const Loop& w = was_loops[0];
    for (const Piece& p : pieces) {
        if (p.earlier) {
            const auto from = w.begin() + static_cast<std::ptrdiff_t>(p.from);
            loop.insert(loop.end(), from, from + static_cast<std::ptrdiff_t>(p.end - p.begin));
            continue;
        }
        for (std::size_t i = p.begin; i < p.end; ++i) {
            const NetworkHalfEdge& h = now.edges[i];
            if (t.cycle_of[key_of(h) ^ 1] == f) return std::nullopt;
            loop.push_back(h.segment);
        }
    }
    return loop;
}

// The path of a spliced loop, where the earlier one was traced (the network's points less `offset`):
// the earlier path's elements for the pieces that stand, the new half-edges' segments for the rest.
std::optional<BezPath> spliced_path(const VectorNetwork& net, const BezPath& was_path, const Cycle& now,
                                    const Splice& s, const std::vector<Piece>& pieces, Point offset) {
    const auto& el = was_path.elements();
    const auto& b = now.edges;
    if (el.size() != s.was_size + 2 || b.size() < 2) return std::nullopt;
    // The loop's first point as its path takes it (from how its first two segments meet).
    const Segment& s0 = net.segments[b[0].segment];
    const Segment& s1 = net.segments[b[1].segment];
    std::uint64_t cur = (s0.a == s1.a || s0.a == s1.b) ? s0.b : s0.a;
    if (cur != start_of(net, b[0])) return std::nullopt;
    BezPath out;
    out.elements_mut().reserve(b.size() + 2);
    out.move_to(doc_vertex_pos(net.vertices[cur]) - offset);
    auto& els = out.elements_mut();
    for (const Piece& p : pieces) {
        if (cur != start_of(net, b[p.begin])) return std::nullopt;
        if (p.earlier) {
            const auto from = el.begin() + static_cast<std::ptrdiff_t>(1 + p.from);
            els.insert(els.end(), from, from + static_cast<std::ptrdiff_t>(p.end - p.begin));
            cur = end_of(net, b[p.end - 1]);
            continue;
        }
        const std::size_t first = els.size();
        for (std::size_t i = p.begin; i < p.end; ++i) {
            const Segment& sg = net.segments[b[i].segment];
            const bool forward = cur == sg.a;
            cur = forward ? sg.b : sg.a;
            doc_segment_append(net, sg, forward, out);
        }
        if (!(offset == Point{}))
            for (std::size_t e = first; e < els.size(); ++e)
                for (int k = 0; k < els[e].point_count(); ++k) els[e].p[static_cast<std::size_t>(k)] = els[e].p[static_cast<std::size_t>(k)] - offset;
    }
    if (cur != start_of(net, b[0])) return std::nullopt;
    out.close_path();
    return out;
}

// The drawn segment of element i, from where element i - 1 ends.
PathSeg seg_of(const std::vector<PathEl>& el, std::size_t i) {
    const PathEl& b = el[i - 1];
    const Point start = b.kind == PathElKind::CubicTo ? b.p[2] : b.kind == PathElKind::QuadTo ? b.p[1] : b.p[0];
    const PathEl& e = el[i];
    if (e.kind == PathElKind::CubicTo) return PathSeg::cubic(start, e.p[0], e.p[1], e.p[2]);
    if (e.kind == PathElKind::QuadTo) return PathSeg::quad(start, e.p[0], e.p[1]);
    return PathSeg::line(start, e.p[0]);
}

// The spliced face's box: the earlier box with the new half-edges' segments, when the segments it
// lost are few and none reached the earlier box's edge; none otherwise.
std::optional<Rect> spliced_box(const BezPath& was_path, const Rect& was_box, const BezPath& now_path, const Splice& s,
                                const std::vector<Piece>& pieces) {
    if (s.gone() > kSpliceMost) return std::nullopt;
    const auto& el = was_path.elements();
    for (std::size_t k = 0; k < s.gone(); ++k) {
        const auto r = seg_bbox(seg_of(el, 1 + s.gone_at(k)));
        if (!r || !(r->x0 > was_box.x0 && r->y0 > was_box.y0 && r->x1 < was_box.x1 && r->y1 < was_box.y1))
            return std::nullopt;
    }
    Rect box = was_box;
    const auto& nl = now_path.elements();
    for (const Piece& p : pieces) {
        if (p.earlier) continue;
        for (std::size_t i = 1 + p.begin; i < 1 + p.end; ++i) {
            const auto r = seg_bbox(seg_of(nl, i));
            if (!r) return std::nullopt;
            box = box.union_with(*r);
        }
    }
    return box;
}

// The spliced face's rows, on the earlier rows' heights: the segments of the stretches that stand
// keep their items, boxes and rows (sharing the earlier store and its rows, the base segments
// dropped marked gone), the new ones are added to the own segments, whose rows alone are listed
// again. None when the earlier face had no rows, or when its own segments grew past a quarter of
// it (they are built afresh on its box then).
std::optional<FaceRows> spliced_rows(const FaceRows& was, const BezPath& now_path, const Splice& s,
                                     const std::vector<Piece>& pieces) {
    if (was.empty() || was.place.size() != s.was_size || now_path.elements().size() != s.now_size + 2)
        return std::nullopt;
    FaceRows r;
    r.base = was.base;
    r.base_rows = was.base_rows;
    r.y0 = was.y0;
    r.row_height = was.row_height;
    const std::size_t rows = was.row_count();
    constexpr std::uint32_t kGone = std::numeric_limits<std::uint32_t>::max();
    const std::size_t base = was.base_size();
    // Where each earlier run starts in the earlier outline.
    std::vector<std::size_t> starts;
    starts.reserve(was.runs.size());
    std::size_t total = 0;
    for (const auto& run : was.runs) {
        starts.push_back(total);
        total += run.second;
    }
    if (total != s.was_size) return std::nullopt;
    // The earlier outline's positions [at, at + len) as ranges of items, each handed to `f(first, count)`.
    const auto ranges = [&](std::size_t at, std::size_t len, auto&& f) {
        auto j = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
        for (; len > 0; ++j) {
            const std::size_t off = at - starts[j], n = std::min<std::size_t>(len, was.runs[j].second - off);
            f(was.runs[j].first + off, n);
            at += n;
            len -= n;
        }
    };
    r.gone = was.gone;
    r.gone.resize((base + 63) / 64, 0);
    const auto drop = [&](std::size_t first, std::size_t n) {
        for (std::size_t item = first, end = std::min(first + n, base); item < end;) {
            if (item % 64 == 0 && item + 64 <= end) {
                r.gone[item / 64] = ~std::uint64_t{0};
                item += 64;
            } else {
                r.gone[item / 64] |= std::uint64_t{1} << (item % 64);
                ++item;
            }
        }
    };
    const std::size_t gone_from = s.gone() > 0 ? s.gone_at(0) : 0;
    const std::size_t before_end = std::min(s.gone(), s.was_size - gone_from);
    ranges(gone_from, before_end, drop);
    ranges(0, s.gone() - before_end, drop);
    // Each earlier own item's item in the new rows, copied when a stretch that stands has it.
    std::vector<std::uint32_t> own_to(was.own.segments.size(), kGone);
    const auto take = [&](std::uint32_t k) -> std::uint32_t {
        std::uint32_t& to = own_to[k - base];
        if (to == kGone) {
            to = static_cast<std::uint32_t>(base + r.own.segments.size());
            r.own.segments.push_back(was.own.segments[k - base]);
            r.own.boxes.push_back(was.own.boxes[k - base]);
        }
        return to;
    };
    r.place.reserve(s.now_size);
    // Items [first, first + n) placed next.
    const auto place = [&](std::uint32_t first, std::size_t n) {
        if (n == 0) return;
        if (!r.runs.empty() && r.runs.back().first + r.runs.back().second == first)
            r.runs.back().second += static_cast<std::uint32_t>(n);
        else
            r.runs.emplace_back(first, static_cast<std::uint32_t>(n));
        const std::size_t at = r.place.size();
        r.place.resize(at + n);
        std::iota(r.place.begin() + static_cast<std::ptrdiff_t>(at), r.place.end(), first);
    };
    const auto& nl = now_path.elements();
    for (const Piece& p : pieces) {
        if (p.earlier) {
            ranges(p.from, p.end - p.begin, [&](std::size_t first, std::size_t n) {
                const std::size_t in_base = first < base ? std::min(n, base - first) : 0;
                place(static_cast<std::uint32_t>(first), in_base);
                for (std::size_t k = first + in_base; k < first + n; ++k) place(take(static_cast<std::uint32_t>(k)), 1);
            });
            continue;
        }
        for (std::size_t i = p.begin; i < p.end; ++i) {
            const PathSeg seg = seg_of(nl, 1 + i);
            place(static_cast<std::uint32_t>(base + r.own.segments.size()), 1);
            r.own.segments.push_back(seg);
            r.own.boxes.push_back(control_box(seg));
        }
    }
    if (r.own.segments.size() > 16 + s.now_size / 4) return std::nullopt;
    if (!r.own.segments.empty())
        r.own_rows = fill_rows(rows, [&](auto&& put) { rows_of_boxes(r, rows, r.own.boxes, put); });
    return r;
}

// Whether the face now reaches no further than a little past the rows' span.
bool within_span(const FaceRows& r, const Rect& box) {
    const double span = r.row_height * static_cast<double>(r.row_count());
    return box.y0 >= r.y0 - span / 8 && box.y1 <= r.y0 + span * 9 / 8;
}

// Whether each stretch of the spliced rows' segments that stands starts where the new path has it
// (where the points were shifted, the earlier start may differ by a rounding), so that their ends
// are the path's.
bool starts_agree(const FaceRows& r, const BezPath& now_path, const std::vector<Piece>& pieces) {
    const auto& el = now_path.elements();
    for (const Piece& p : pieces) {
        if (!p.earlier) continue;
        const PathEl& e = el[p.begin];
        if (!(r.segment(r.place[p.begin]).start() == e.p[static_cast<std::size_t>(e.point_count() - 1)])) return false;
    }
    return !el.empty() && is_finite(el.front().p[0]);
}

// The spliced face's key: the earlier one less the segments it lost, with the new ones; none when
// it lost many (sorting the new loop is as quick then).
std::optional<Loops> spliced_key(const Loops& was_key, const Cycle& was, const Cycle& now, const Splice& s,
                                 const std::vector<Piece>& pieces) {
    if (s.gone() > kSpliceMost) return std::nullopt;
    Loop gone, come, key;
    for (std::size_t k = 0; k < s.gone(); ++k) gone.push_back(was.edges[s.gone_at(k)].segment);
    for (const Piece& p : pieces)
        if (!p.earlier)
            for (std::size_t i = p.begin; i < p.end; ++i) come.push_back(now.edges[i].segment);
    std::sort(gone.begin(), gone.end());
    std::sort(come.begin(), come.end());
    // The earlier key less what went (as a set difference) merged with what came, in one pass.
    key.resize(was_key[0].size() + come.size());
    std::uint64_t* out = key.data();
    auto g = gone.begin(), c = come.begin();
    for (const std::uint64_t v : was_key[0]) {
        while (g != gone.end() && *g < v) ++g;
        if (g != gone.end() && *g == v) {
            ++g;
            continue;
        }
        while (c != come.end() && *c < v) *out++ = *c++;
        *out++ = v;
    }
    out = std::copy(c, come.end(), out);
    key.resize(static_cast<std::size_t>(out - key.data()));
    return Loops{std::move(key)};
}

// Components, holes and the bounded faces with their direct holes, with their keys, boxes and rows
// when `whole`. With an earlier trace and the earlier cycle each one is (`kept`), a kept face whose
// holes all stand as they stood keeps its finished face: the points that all moved by `shift` move
// the set's offset, not its faces, and what is traced again is traced where the kept faces stand.
NetworkFaceSet finish(const VectorNetwork& net, Tracing& t, const Tracing* before, const NetworkFaceSet* before_set,
                      const std::vector<std::int64_t>& kept, std::vector<NetworkFace>* plain = nullptr,
                      Point shift = {}) {
    const bool whole = plain == nullptr;
    const Point offset = before_set ? before_set->offset + shift : Point{};
    const auto traced = [&](const Loops& loops) {
        BezPath path = doc_loops_path(net, loops);
        if (!(offset == Point{})) move_path(path, offset * -1);
        return path;
    };
    const std::size_t nv = net.vertices.size();
    // Each vertex's part, named by its root in the union of the segments in order (a retrace may
    // have it patched already); a trace kept for retracing keeps it.
    std::vector<std::uint64_t> parent;
    if (t.root.empty()) {
        parent.resize(nv);
        std::iota(parent.begin(), parent.end(), 0);
        for (const Segment& s : net.segments)
            if (doc_segment_ends_exist(net, s)) {
                const auto ra = find_root(parent, s.a), rb = find_root(parent, s.b);
                if (ra != rb) parent[ra] = rb;
            }
        if (whole) {
            for (std::uint64_t v = 0; v < nv; ++v) parent[v] = find_root(parent, v);
            t.root = std::move(parent);
        }
    }
    const auto root_of = [&](std::uint64_t v) { return t.root.empty() ? find_root(parent, v) : t.root[v]; };
    std::vector<std::uint64_t> component(t.cycles.size());
    for (std::size_t f = 0; f < t.cycles.size(); ++f) component[f] = root_of(start_of(net, t.cycles[f].edges.front()));
    // Each part met, in the order of its first cycle: its first cycle's first point and its outer
    // cycle (the one of least area, below none). `slot` finds a root's part and is cleared after.
    struct Part {
        std::uint64_t root = 0;
        Point rep;
        std::optional<std::size_t> outer;
        std::int64_t hole = -1;
    };
    std::vector<Part> parts;
    std::vector<std::uint32_t> own_slot;
    std::vector<std::uint32_t>& slot = whole ? t.marks.slot : own_slot;
    constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();
    slot.resize(nv, kNoSlot);
    std::vector<std::uint32_t> part_of(t.cycles.size());
    for (std::size_t f = 0; f < t.cycles.size(); ++f) {
        const auto c = component[f];
        if (slot[c] == kNoSlot) {
            slot[c] = static_cast<std::uint32_t>(parts.size());
            parts.push_back({c, doc_vertex_pos(net.vertices[start_of(net, t.cycles[f].edges.front())]), {}, -1});
        }
        part_of[f] = slot[c];
        Part& part = parts[slot[c]];
        const double area = t.cycles[f].area;
        if (area < -kTinyArea && (!part.outer || area < t.cycles[*part.outer].area)) part.outer = f;
    }
    for (const Part& part : parts) slot[part.root] = kNoSlot;
    const auto earlier_hole = [&](std::size_t cycle) -> const Hole* {
        if (!before || kept[cycle] < 0) return nullptr;
        for (const Hole& h : before->holes)
            if (h.cycle == static_cast<std::size_t>(kept[cycle])) return &h;
        return nullptr;
    };
    // The earlier cycle a cycle walked again starts from, with how it was spliced, for patching.
    const auto earlier_splice = [&](std::size_t f) -> std::optional<Splice> {
        if (!before || t.reshaped.empty() || kept[f] >= 0) return std::nullopt;
        return splice_of(*before, t.cycles[f], t.reshaped);
    };
    // A hole's loops and path, traced when first needed: patched from the earlier boundary it was
    // walked again from where that one's were traced, else traced whole.
    const auto shape_of = [&](Hole& h) -> const HoleShape& {
        if (h.shape) return *h.shape;
        auto shape = std::make_shared<HoleShape>();
        const auto from = earlier_splice(h.cycle);
        const Hole* spliced = nullptr;
        if (from)
            for (const Hole& e : before->holes)
                if (e.cycle == from->cycle && e.shape) spliced = &e;
        std::optional<Loop> loop;
        std::optional<BezPath> path;
        if (spliced) {
            const auto pieces = pieces_of(*from);
            loop = spliced_loop(t, h.cycle, spliced->shape->loops, before->cycles[from->cycle], pieces);
            if (loop) path = spliced_path(net, spliced->shape->path, t.cycles[h.cycle], *from, pieces, offset);
        }
        if (path) {
            shape->loops = {std::move(*loop)};
            shape->path = std::move(*path);
        } else {
            shape->loops = doc_face_loops(net, t.cycles[h.cycle].edges);
            shape->path = traced(shape->loops);
        }
        h.shape = std::move(shape);
        return *h.shape;
    };
    // The holes in the order of their parts' roots.
    std::vector<std::uint32_t> by_root;
    for (std::uint32_t i = 0; i < parts.size(); ++i)
        if (parts[i].outer) by_root.push_back(i);
    std::sort(by_root.begin(), by_root.end(), [&](std::uint32_t x, std::uint32_t y) { return parts[x].root < parts[y].root; });
    for (const std::uint32_t i : by_root) {
        Part& part = parts[i];
        Hole h;
        if (const Hole* e = earlier_hole(*part.outer)) h.shape = e->shape;
        h.component = part.root;
        h.area = -t.cycles[*part.outer].area;
        h.rep = part.rep;
        h.cycle = *part.outer;
        part.hole = static_cast<std::int64_t>(t.holes.size());
        t.holes.push_back(std::move(h));
    }
    t.own_hole.resize(t.cycles.size());
    for (std::size_t f = 0; f < t.cycles.size(); ++f) t.own_hole[f] = parts[part_of[f]].hole;
    // The holes stand as they stood: the same outer cycles, in the same order, from the same points.
    bool holes_stand = before && before_set && before->holes.size() == t.holes.size();
    for (std::size_t i = 0; holes_stand && i < t.holes.size(); ++i) {
        const Hole& h = t.holes[i];
        const Hole& e = before->holes[i];
        holes_stand = kept[h.cycle] == static_cast<std::int64_t>(e.cycle) && shifted_to(e.rep, h.rep, shift);
    }
    NetworkFaceSet set;
    set.offset = offset;
    t.face_of.assign(t.cycles.size(), -1);
    for (std::size_t f = 0; f < t.cycles.size(); ++f) {
        const Cycle& cycle = t.cycles[f];
        if (!(cycle.area > kTinyArea)) continue;
        if (holes_stand && kept[f] >= 0 && before->own_hole[static_cast<std::size_t>(kept[f])] == t.own_hole[f]) {
            const std::int64_t e = before->face_of[static_cast<std::size_t>(kept[f])];
            if (e < 0) continue;
            const auto i = static_cast<std::size_t>(e);
            t.face_of[f] = static_cast<std::int64_t>(set.entries.size());
            set.entries.push_back(before_set->entries[i]);
            continue;
        }
        NetworkFace face;
        // A face walked again from an earlier one's cycle with one run replaced is patched there.
        std::optional<Splice> from;
        std::vector<Piece> pieces;
        std::int64_t was_face = -1;
        if (whole && before_set) from = earlier_splice(f);
        if (from) was_face = before->face_of[from->cycle];
        std::optional<Loop> loop;
        std::optional<BezPath> path;
        if (was_face >= 0) {
            const NetworkFace& w = before_set->face(static_cast<std::size_t>(was_face));
            pieces = pieces_of(*from);
            loop = spliced_loop(t, f, w.loops, before->cycles[from->cycle], pieces);
            if (loop) path = spliced_path(net, w.path, cycle, *from, pieces, offset);
        }
        if (path) {
            face.loops = {std::move(*loop)};
            face.path = std::move(*path);
        } else {
            was_face = -1;
            face.loops = doc_face_loops(net, cycle.edges);
            if (face.loops.empty()) continue;
            face.path = traced(face.loops);
        }
        face.area = cycle.area;
        // A boundary without closed loops (bridges only) cuts nothing.
        std::vector<Hole*> cands;
        for (Hole& h : t.holes)
            if (h.component != component[f] && odd_at(face.path, h.rep - offset) && !shape_of(h).loops.empty())
                cands.push_back(&h);
        for (const Hole* h : cands) {
            const bool nested = std::any_of(cands.begin(), cands.end(), [&](const Hole* o) {
                return o->component != h->component && odd_at(o->shape->path, h->rep - offset);
            });
            if (nested) continue;
            face.loops.insert(face.loops.end(), h->shape->loops.begin(), h->shape->loops.end());
            face.path.append(h->shape->path);
            face.area -= h->area;
        }
        if (!whole) {
            t.face_of[f] = static_cast<std::int64_t>(plain->size());
            plain->push_back(std::move(face));
            continue;
        }
        t.face_of[f] = static_cast<std::int64_t>(set.entries.size());
        NetworkFaceSet::Entry entry;
        std::optional<Rect> box;
        std::optional<FaceRows> rows;
        if (was_face >= 0 && face.loops.size() == 1) {
            const auto w = static_cast<std::size_t>(was_face);
            auto key = spliced_key(before_set->key(w), before->cycles[from->cycle], cycle, *from, pieces);
            entry.key = key ? std::move(*key) : canonical(face.loops, net.segments.size());
            box = spliced_box(before_set->face(w).path, before_set->box(w), face.path, *from, pieces);
            rows = spliced_rows(before_set->rows(w), face.path, *from, pieces);
            if (!box && rows && starts_agree(*rows, face.path, pieces)) box = rows_box(*rows);
            if (!box) box = face_box(face.path);
            if (rows && !(box && within_span(*rows, *box))) rows.reset();
        } else {
            entry.key = canonical(face.loops, net.segments.size());
        }
        if (!box) box = face_box(face.path);
        // A face without a box holds no point.
        entry.box = box.value_or(Rect{INFINITY, INFINITY, -INFINITY, -INFINITY});
        entry.rows = rows ? std::move(*rows) : rows_of(face.path, entry.box);
        entry.face = std::move(face);
        set.entries.push_back(std::make_shared<const NetworkFaceSet::Entry>(std::move(entry)));
    }
    if (whole) {
        for (std::size_t i = 0; i < set.size(); ++i)
            if (const Loop& first = set.face(i).loops.front(); !first.empty())
                set.first_segments.emplace_back(first.front(), i);
        std::sort(set.first_segments.begin(), set.first_segments.end());
    }
    return set;
}

// A point well inside the path, whose tight box is `b`.
std::optional<Point> interior_point(const BezPath& path, const Rect& b);
// The same for a face from its rows: only the segments listed in the scan lines' rows are read, and
// their crossings are found on the segments themselves (the point may stand off the path's by the
// flattening's tolerance: both lie well inside).
std::optional<Point> interior_point(const FaceRows& rows, const Rect& b);

// The face of the set whose loops the region has as they stand (as a fill leaves them).
std::optional<std::size_t> face_with_loops(const NetworkFaceSet& set, const Loops& loops) {
    if (loops.empty() || loops.front().empty()) return std::nullopt;
    const auto& firsts = set.first_segments;
    const auto from = std::lower_bound(firsts.begin(), firsts.end(), std::pair{loops.front().front(), std::size_t{0}});
    for (auto it = from; it != firsts.end() && it->first == loops.front().front(); ++it)
        if (set.face(it->second).loops == loops) return it->second;
    return std::nullopt;
}

std::size_t total_size(const Loops& loops) {
    std::size_t n = 0;
    for (const Loop& l : loops) n += l.size();
    return n;
}

// The last traced state: paint drags, and clicks between edits that leave the outline alone,
// reuse it; an edit of a few points or segments retraces from it.
struct FaceCache {
    std::mutex lock;
    // The points' places and the segments last traced: all the faces depend on.
    std::vector<Point> points;
    std::vector<Segment> segments;
    std::shared_ptr<const NetworkFaceSet> set;
    std::optional<Tracing> tracing;
    // Where `set` was retraced from the one before: that set, and what changed from its state.
    std::shared_ptr<const NetworkFaceSet> before;
    NetworkChanges changes;
};

// A face set with the set it was retraced from (none when traced afresh) and what changed since.
struct FaceState {
    std::shared_ptr<const NetworkFaceSet> set;
    std::shared_ptr<const NetworkFaceSet> before;
    NetworkChanges changes;
};

FaceCache& face_cache() {
    static FaceCache cache;
    return cache;
}

void note_points(FaceCache& cache, const VectorNetwork& net) {
    cache.points.resize(net.vertices.size());
    for (std::size_t i = 0; i < net.vertices.size(); ++i) cache.points[i] = doc_vertex_pos(net.vertices[i]);
}

}  // namespace

std::vector<NetworkFace> doc_network_faces(const VectorNetwork& net) {
    Tracing t = trace_all(net);
    std::vector<NetworkFace> faces;
    (void)finish(net, t, nullptr, nullptr, {}, &faces);
    return faces;
}

namespace {

FaceState face_state(const VectorNetwork& net) {
    FaceCache& cache = face_cache();
    const std::lock_guard hold(cache.lock);
    std::optional<NetworkChanges> ch;
    if (cache.set) ch = changes_since(cache.points, cache.segments, net);
    if (ch && ch->none() && cache.points.size() == net.vertices.size() && cache.segments.size() == net.segments.size())
        return {cache.set, cache.before, cache.changes};
    std::vector<std::int64_t> kept;
    std::optional<Tracing> t;
    if (ch && cache.tracing) t = retrace(*cache.tracing, cache.points.size(), cache.segments, *ch, net, kept);
    std::shared_ptr<const NetworkFaceSet> set;
    if (t) {
        set = std::make_shared<const NetworkFaceSet>(
            finish(net, *t, &*cache.tracing, cache.set.get(), kept, nullptr, ch->shift));
        // Only what changed is written back.
        cache.segments.resize(net.segments.size());
        for (std::uint64_t i : ch->segments) cache.segments[i] = net.segments[i];
        const std::size_t nv0 = cache.points.size();
        cache.points.resize(net.vertices.size());
        if (ch->shift == Point{}) {
            for (std::uint64_t i : ch->moved) cache.points[i] = doc_vertex_pos(net.vertices[i]);
            for (std::size_t i = nv0; i < net.vertices.size(); ++i) cache.points[i] = doc_vertex_pos(net.vertices[i]);
        } else {
            note_points(cache, net);
        }
        cache.before = cache.set;
        cache.changes = std::move(*ch);
    } else {
        t = trace_all(net);
        index_cycles(*t);
        t->adj = adjacency_of(net);
        set = std::make_shared<const NetworkFaceSet>(finish(net, *t, nullptr, nullptr, {}));
        note_points(cache, net);
        cache.segments = net.segments;
        cache.before.reset();
        cache.changes = {};
    }
    cache.set = set;
    cache.tracing = std::move(t);
    return {set, cache.before, cache.changes};
}

}  // namespace

std::shared_ptr<const NetworkFaceSet> doc_network_face_set(const VectorNetwork& net) { return face_state(net).set; }

std::optional<NetworkFace> doc_network_face_at(const VectorNetwork& net, Point p) {
    if (!is_finite(p)) return std::nullopt;
    const auto set = doc_network_face_set(net);
    const auto at = face_index_at(*set, p);
    if (!at) return std::nullopt;
    NetworkFace face = set->face(*at);
    if (!(set->offset == Point{})) move_path(face.path, set->offset);
    return face;
}

namespace {

// Whether the region's path is, segment for segment, the path of a face of the state before the
// last edit: none of its segments changed or added since, none of their ends moved (other than by
// the offset every point moved by, which the set's offset takes).
bool stands_since(const VectorNetwork& net, const Loops& loops, const NetworkChanges& ch, std::vector<char>& changed,
                  std::vector<char>& moved) {
    if (changed.empty()) {
        changed.assign(net.segments.size(), 0);
        moved.assign(net.vertices.size(), 0);
        for (const std::uint64_t i : ch.segments) changed[i] = 1;
        for (const std::uint64_t v : ch.moved) moved[v] = 1;
    }
    for (const Loop& l : loops)
        for (const std::uint64_t e : l)
            if (e >= changed.size() || changed[e] || net.segments[e].a >= moved.size() || net.segments[e].b >= moved.size() ||
                moved[net.segments[e].a] || moved[net.segments[e].b])
                return false;
    return true;
}

// How the fill's path walks each of the loop's segments (`ways`: 1 forward, 2 back), where it runs
// from each segment's end on to the next one and back to its start; false where it doesn't, or
// where a segment comes twice, closes on itself or lacks a point.
bool walk_ways(const VectorNetwork& net, const Loop& loop, std::vector<char>& ways) {
    for (const std::uint64_t e : loop)
        if (e >= net.segments.size()) return false;
    const auto start = doc_network_loop_start(net, loop);
    if (!start) return false;
    std::uint64_t cur = *start;
    for (const std::uint64_t e : loop) {
        const Segment& sg = net.segments[e];
        if (!doc_segment_ends_exist(net, sg) || sg.a == sg.b || (cur != sg.a && cur != sg.b) || ways[e] != 0) return false;
        ways[e] = cur == sg.a ? 1 : 2;
        cur = cur == sg.a ? sg.b : sg.a;
    }
    return cur == *start;
}

// The face of the set whose one loop has the region's one loop's segments, each walked the same
// way or each the other way (`reversed`): the fill's path of the region then has the face's
// segments in another order, or each of them turned round.
std::optional<std::size_t> face_walked_alike(const VectorNetwork& net, const NetworkFaceSet& set, const Loops& loops,
                                             bool& reversed) {
    if (loops.size() != 1) return std::nullopt;
    const std::size_t n = loops[0].size();
    std::optional<Loops> key;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const Loops& k = set.key(i);
        if (k.size() != 1 || k[0].size() != n) continue;
        if (!key) key = canonical(loops, net.segments.size());
        if (k != *key) continue;
        std::vector<char> region(net.segments.size(), 0), face(net.segments.size(), 0);
        if (!walk_ways(net, loops[0], region) || !walk_ways(net, set.face(i).loops[0], face)) return std::nullopt;
        reversed = region[loops[0].front()] != face[loops[0].front()];
        for (const std::uint64_t e : loops[0])
            if ((region[e] != face[e]) != reversed) return std::nullopt;
        return i;
    }
    return std::nullopt;
}

// Each region's rows where its path is a face's, the set's now or the one's before the last edit,
// and reading them at `points` costs less than walking its segments; none elsewhere. The earlier
// set's faces stand off the points as the set's do now: its offset and the points' shift since
// make the set's offset.
std::vector<RegionRows> regions_rows(const VectorNetwork& net, const FaceState& st,
                                     std::span<const std::optional<std::size_t>> face_now, std::size_t points) {
    std::vector<RegionRows> out(net.regions.size());
    std::vector<char> changed, moved;
    for (std::size_t j = 0; j < net.regions.size(); ++j) {
        const Loops& loops = net.regions[j].loops;
        if (total_size(loops) <= points) continue;
        RegionRows r;
        if (const auto now = face_now[j] ? face_now[j] : face_walked_alike(net, *st.set, loops, r.reversed))
            r.rows = &st.set->rows(*now);
        if (!r.rows && st.before && stands_since(net, loops, st.changes, changed, moved)) {
            r.reversed = false;
            auto was = face_with_loops(*st.before, loops);
            if (!was) was = face_walked_alike(net, *st.before, loops, r.reversed);
            if (was) r.rows = &st.before->rows(*was);
        }
        if (r.rows && !r.rows->empty()) out[j] = r;
    }
    return out;
}

}  // namespace

int doc_network_paint_drag(VectorNetwork& net, std::span<const Point> points, int mode) {
    FaceState st;
    // The regions' keys, kept beside them while the drag edits them.
    std::vector<Loops> region_keys;
    int answer = 2;
    for (Point p : points) {
        if (!is_finite(p)) continue;
        if (!st.set) st = face_state(net);
        const NetworkFaceSet* set = st.set.get();
        const auto at = face_index_at(*set, p);
        if (!at) continue;
        const NetworkFace& face = set->face(*at);
        const Loops& want = set->key(*at);
        if (answer == 2) {
            // The first face found: regions that don't match the faces (after import, say) are
            // rebuilt from what the fill covers. Later ones only add and remove faces' regions.
            // The faces' keys are sorted only when a region's loops are no face's as they stand,
            // and a region of a size no face has is no face, unsorted.
            std::vector<std::optional<std::size_t>> face_now;
            for (const Region& r : net.regions) face_now.push_back(face_with_loops(*set, r.loops));
            region_keys.assign(net.regions.size(), {});
            bool all_faces = true;
            std::vector<const Loops*> sorted;
            std::vector<std::size_t> sizes;
            for (std::size_t j = 0; all_faces && j < net.regions.size(); ++j) {
                if (face_now[j]) {
                    region_keys[j] = set->key(*face_now[j]);
                    continue;
                }
                if (sorted.empty()) {
                    for (std::size_t i = 0; i < set->size(); ++i) {
                        sorted.push_back(&set->key(i));
                        sizes.push_back(total_size(set->key(i)));
                    }
                    std::sort(sorted.begin(), sorted.end(), [](const Loops* a, const Loops* b) { return *a < *b; });
                    std::sort(sizes.begin(), sizes.end());
                }
                all_faces = std::binary_search(sizes.begin(), sizes.end(), total_size(net.regions[j].loops));
                if (!all_faces) break;
                region_keys[j] = canonical(net.regions[j].loops, net.segments.size());
                all_faces = std::binary_search(sorted.begin(), sorted.end(), &region_keys[j],
                                               [](const Loops* a, const Loops* b) { return *a < *b; });
            }
            if (!all_faces) {
                std::vector<Region> rebuilt;
                region_keys.clear();
                const bool even_odd = std::any_of(net.regions.begin(), net.regions.end(),
                                                  [](const Region& r) { return r.winding == WindingRule::evenOdd; });
                std::vector<Point> inner;
                std::vector<std::size_t> inner_face;
                for (std::size_t i = 0; i < set->size(); ++i)
                    if (auto q = set->rows(i).empty() ? std::nullopt : interior_point(set->rows(i), set->box(i))) {
                        inner.push_back(*q + set->offset);
                        inner_face.push_back(i);
                    }
                const std::vector<int> windings =
                    regions_windings_at(net, inner, regions_rows(net, st, face_now, inner.size()), set->offset);
                for (std::size_t j = 0; j < inner.size(); ++j) {
                    const std::size_t i = inner_face[j];
                    if (const int w = windings[j]; even_odd ? w % 2 != 0 : w != 0) {
                        rebuilt.push_back(region_of(set->face(i)));
                        region_keys.push_back(set->key(i));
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
    const auto box = path_bbox(path);
    if (!box) return std::nullopt;
    return interior_point(path, *box);
}

namespace {

constexpr std::size_t kScanLines = 7;
using ScanYs = std::array<double, kScanLines>;
// Each crossing of the fill with a scan line: the line's index and the crossing's x.
using Crossings = std::vector<std::pair<std::size_t, double>>;

// The widest span inside the fill along seven scan lines across the box `b`; `cross(ys, xs)` adds
// to xs the fill's crossings with the lines, in any order.
template <class Cross>
std::optional<Point> interior_point_from(const Rect& b, Cross&& cross) {
    const double w = b.width(), h = b.height();
    if (!(w > 0 && std::isfinite(w) && h > 0 && std::isfinite(h))) return std::nullopt;
    constexpr ScanYs kAt{0.5, 0.3, 0.7, 0.15, 0.85, 0.05, 0.95};
    ScanYs ys{};
    for (std::size_t i = 0; i < kAt.size(); ++i) ys[i] = b.y0 + (kAt[i] + 0.0001234567) * h;
    Crossings xs;
    xs.reserve(64);
    cross(ys, xs);
    // By line in the lines' order, then by x: each line's spans in turn.
    std::sort(xs.begin(), xs.end());
    double widest = 1e-9;
    std::optional<Point> answer;
    for (std::size_t first = 0, end = 0; first < xs.size(); first = end) {
        while (end < xs.size() && xs[end].first == xs[first].first) ++end;
        for (std::size_t i = first; i + 1 < end; i += 2) {
            if (xs[i + 1].second - xs[i].second > widest) {
                widest = xs[i + 1].second - xs[i].second;
                answer = Point{(xs[i].second + xs[i + 1].second) / 2, ys[xs[first].first]};
            }
        }
    }
    return answer;
}

// A segment's crossings with the scan line at ys[line].
void seg_crossings(const PathSeg& s, const ScanYs& ys, std::size_t line, Crossings& xs) {
    const SegYCrossings c = seg_y_crossings(s, ys[line]);
    for (std::size_t k = 0; k < c.count; ++k) xs.emplace_back(line, c.x[k]);
}

std::optional<Point> interior_point(const BezPath& path, const Rect& b) {
    if (!path.is_finite()) return std::nullopt;
    return interior_point_from(b, [&](const ScanYs& ys, Crossings& xs) {
        // Only the scan lines' crossings count, so only segments reaching one are flattened: a
        // flattened point lies within the tolerance of the curve, and so of its control box.
        const double tolerance = std::max(b.width(), b.height()) * 0.001;
        const double reach = 2 * tolerance + 1e-9 * (1 + std::max({std::abs(b.y0), std::abs(b.y1)}));
        std::vector<LineSeg> pieces;
        std::vector<Point> pts;
        for_each_closed_segment(path, [&](const PathSeg& s) {
            const Rect c = control_box(s);
            if (std::none_of(ys.begin(), ys.end(), [&](double y) { return y >= c.y0 - reach && y <= c.y1 + reach; }))
                return;
            pts.clear();
            flatten_seg(s, tolerance, pts);
            Point last = s.start();
            for (Point q : pts) {
                pieces.push_back({last, q});
                last = q;
            }
        });
        for (std::size_t i = 0; i < ys.size(); ++i)
            for (const auto& s : pieces) seg_crossings(PathSeg::line(s.p0, s.p1), ys, i, xs);
    });
}

// A scan line's crossings come from the segments listed in its row (those whose control box
// reaches it), each found on the segment itself rather than on its flattening.
std::optional<Point> interior_point(const FaceRows& rows, const Rect& b) {
    return interior_point_from(b, [&](const ScanYs& ys, Crossings& xs) {
        for (std::size_t i = 0; i < ys.size(); ++i) {
            const double y = ys[i];
            for_each_in_row(rows, row_of(rows, y), [&](const Rect& c, const PathSeg& s) {
                if (y >= c.y0 && y <= c.y1) seg_crossings(s, ys, i, xs);
            });
        }
    });
}

}  // namespace

}  // namespace zelto
