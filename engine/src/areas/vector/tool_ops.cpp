#include "zelto/engine/vector/tool_ops.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/curves/curve_math.hpp"
#include "zelto/curves/path_seg.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "areas/vector/topology.hpp"

namespace zelto {

namespace {

struct End {
    std::uint64_t segment = 0;
    bool start = false;  // the vertex is the segment's `a`
};

// Incident segments in ascending order; a segment from the vertex to itself once, by its start.
std::vector<End> incident(const VectorNetwork& net, std::uint64_t v) {
    std::vector<End> out;
    for (std::uint64_t i = 0; i < net.segments.size(); ++i) {
        if (net.segments[i].a == v) out.push_back({i, true});
        else if (net.segments[i].b == v) out.push_back({i, false});
    }
    return out;
}

Point& handle_at(VectorNetwork& net, End end) {
    return end.start ? net.segments[end.segment].ta : net.segments[end.segment].tb;
}

std::uint64_t far_end(const VectorNetwork& net, End end) {
    return end.start ? net.segments[end.segment].b : net.segments[end.segment].a;
}

CubicBez cubic_of(const VectorNetwork& net, const Segment& s) {
    const Point p0 = doc_vertex_pos(net.vertices[s.a]), p3 = doc_vertex_pos(net.vertices[s.b]);
    return {p0, p0 + s.ta, p3 + s.tb, p3};
}

Point unit_or_zero(Point d) {
    const double l = length(d);
    return l > 1e-9 ? d * (1 / l) : Point{0, 0};
}

// The parts of one segment inside the disc as [entry, exit] parameters, each crossing taken on its
// outside side.
struct Disc {
    Point c;
    double g = 0;
    bool inside(Point p) const { return distance(p, c) < g; }
};

std::optional<std::pair<double, double>> first_inside(const CubicBez& cubic, const Disc& disc) {
    constexpr int kSamples = 64;
    bool prev = disc.inside(cubic.eval(0));
    double prev_t = 0;
    std::optional<double> entry;
    if (prev) entry = 0;
    for (int j = 1; j <= kSamples; ++j) {
        const double t = static_cast<double>(j) / kSamples;
        const bool in = disc.inside(cubic.eval(t));
        if (in != prev) {
            double lo = prev_t, hi = t;
            for (int k = 0; k < 30; ++k) {
                const double mid = (lo + hi) / 2;
                if (disc.inside(cubic.eval(mid)) == prev) lo = mid;
                else hi = mid;
            }
            if (in) entry = lo;
            else return std::pair{*entry, hi};
        }
        prev = in;
        prev_t = t;
    }
    if (entry) return std::pair{*entry, 1.0};
    return std::nullopt;
}

// A segment's control box; the curve lies inside it. Segments with a missing end get a box that
// never keeps clear, so they are always looked at (and passed over).
struct Box {
    double x0 = -INFINITY, y0 = -INFINITY, x1 = INFINITY, y1 = INFINITY;
};

// The box is widened by a margin for the rounding of the evaluated samples, which may stray an ulp
// outside the control points' hull.
Box box_of(const VectorNetwork& net, std::uint64_t s) {
    const Segment& seg = net.segments[s];
    if (!doc_segment_ends_exist(net, seg)) return {};
    const CubicBez c = cubic_of(net, seg);
    Box b{std::min({c.p0.x, c.p1.x, c.p2.x, c.p3.x}), std::min({c.p0.y, c.p1.y, c.p2.y, c.p3.y}),
          std::max({c.p0.x, c.p1.x, c.p2.x, c.p3.x}), std::max({c.p0.y, c.p1.y, c.p2.y, c.p3.y})};
    const double slack = 1e-9 * (1 + std::max({std::abs(b.x0), std::abs(b.x1), std::abs(b.y0), std::abs(b.y1)}));
    return {b.x0 - slack, b.y0 - slack, b.x1 + slack, b.y1 + slack};
}

// Whether the box keeps clear of the disc, so no sample of its curve can fall inside.
bool box_clear(const Box& b, const Disc& disc) {
    const double dx = std::max({b.x0 - disc.c.x, 0.0, disc.c.x - b.x1});
    const double dy = std::max({b.y0 - disc.c.y, 0.0, disc.c.y - b.y1});
    return dx * dx + dy * dy > disc.g * disc.g;
}

// One interval removed (or the segment split before it), the boxes kept in step when given. False
// when a split failed.
bool erase_interval(VectorNetwork& net, std::uint64_t s, double e, double x, std::vector<Box>* boxes) {
    const auto at = [&](std::uint64_t i) { return static_cast<std::ptrdiff_t>(i); };
    if (e <= 0.01 && x >= 0.99) {
        vec_delete_segments(net, {s});
        if (boxes) boxes->erase(boxes->begin() + at(s));
    } else if (e <= 0.01) {
        if (!vec_split_segment(net, s, x)) return false;
        vec_delete_segments(net, {s});
        if (boxes) {
            boxes->push_back(box_of(net, net.segments.size() - 1));
            boxes->erase(boxes->begin() + at(s));
        }
    } else if (x >= 0.99) {
        if (!vec_split_segment(net, s, e)) return false;
        vec_delete_segments(net, {net.segments.size() - 1});
        if (boxes) (*boxes)[s] = box_of(net, s);
    } else {
        if (!vec_split_segment(net, s, e)) return false;
        if (boxes) {
            (*boxes)[s] = box_of(net, s);
            boxes->push_back(box_of(net, net.segments.size() - 1));
        }
    }
    return true;
}

// Erases one disc. The bounded form (with `boxes`, the control boxes of every segment) starts each
// pass at the segment the last one handled (the segments before it are untouched and held no
// interval) and passes over segments whose box keeps clear of the disc.
bool erase_disc(VectorNetwork& net, Point centre, double radius, std::vector<Box>* boxes) {
    if (!is_finite(centre) || !std::isfinite(radius) || !(radius > 0) || net.segments.empty()) return false;
    const Disc disc{centre, radius * 0.999999999 - 1e-9};
    bool changed = false;
    std::uint64_t from = 0;
    for (int pass = 0; pass < 10000; ++pass) {
        std::optional<std::pair<std::uint64_t, std::pair<double, double>>> hit;
        for (std::uint64_t s = boxes ? from : 0; s < net.segments.size() && !hit; ++s) {
            if (boxes && box_clear((*boxes)[s], disc)) continue;
            const Segment& seg = net.segments[s];
            if (!doc_segment_ends_exist(net, seg)) continue;
            if (auto iv = first_inside(cubic_of(net, seg), disc)) hit = {s, *iv};
        }
        if (!hit) return changed;
        changed = true;
        if (!erase_interval(net, hit->first, hit->second.first, hit->second.second, boxes)) return true;
        if (net.segments.empty()) return true;
        from = hit->first;
    }
    return true;
}

// The greedy pairing: the first point left with the nearest one left (the earlier of equally near
// ones), until fewer than two are left. Plainly for few points; for many through a grid searched
// ring by ring, which finds the same partner.
std::vector<std::pair<std::size_t, std::size_t>> nearest_pairs(const std::vector<Point>& at) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    const std::size_t n = at.size();
    std::vector<bool> gone(n, false);
    const bool finite = std::ranges::all_of(at, [](Point p) { return is_finite(p); });
    if (n < 64 || !finite) {
        for (std::size_t c = 0; c < n; ++c) {
            if (gone[c]) continue;
            std::optional<std::size_t> best;
            for (std::size_t i = c + 1; i < n; ++i)
                if (!gone[i] && (!best || distance(at[i], at[c]) < distance(at[*best], at[c]))) best = i;
            if (!best) break;
            gone[c] = gone[*best] = true;
            out.emplace_back(c, *best);
        }
        return out;
    }
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Point p : at) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    const double cell = std::max({(x1 - x0) / static_cast<double>(side), (y1 - y0) / static_cast<double>(side), 1e-9});
    const auto cell_of = [&](double v, double lo) {
        return std::min(side - 1, static_cast<std::size_t>(std::max(0.0, std::floor((v - lo) / cell))));
    };
    std::vector<std::vector<std::size_t>> grid(side * side);
    for (std::size_t i = 0; i < n; ++i) grid[cell_of(at[i].y, y0) * side + cell_of(at[i].x, x0)].push_back(i);
    for (std::size_t c = 0; c < n; ++c) {
        if (gone[c]) continue;
        gone[c] = true;
        const auto cx = static_cast<std::ptrdiff_t>(cell_of(at[c].x, x0)), cy = static_cast<std::ptrdiff_t>(cell_of(at[c].y, y0));
        std::optional<std::size_t> best;
        double best_d = INFINITY;
        const auto last = static_cast<std::ptrdiff_t>(side);
        // Points in ring r + 1 or beyond lie at least r cells away, so the search stops once the
        // best is nearer than that (a tie further out could still be an earlier point).
        for (std::ptrdiff_t r = 0; r <= last && !(best && best_d < static_cast<double>(r - 1) * cell); ++r) {
            for (std::ptrdiff_t gy = cy - r; gy <= cy + r; ++gy) {
                if (gy < 0 || gy >= last) continue;
                for (std::ptrdiff_t gx = cx - r; gx <= cx + r; ++gx) {
                    if (gx < 0 || gx >= last || (std::abs(gx - cx) != r && std::abs(gy - cy) != r)) continue;
                    for (std::size_t i : grid[static_cast<std::size_t>(gy) * side + static_cast<std::size_t>(gx)]) {
                        if (gone[i]) continue;
                        const double d = distance(at[i], at[c]);
                        if (!best || d < best_d || (d == best_d && i < *best)) {
                            best = i;
                            best_d = d;
                        }
                    }
                }
            }
        }
        if (!best) break;
        gone[*best] = true;
        out.emplace_back(c, *best);
    }
    return out;
}

}  // namespace

std::pair<bool, std::uint64_t> vec_pen_step(VectorNetwork& net, const PenAction& target,
                                            std::optional<Point> out_handle, std::optional<Point> drag) {
    const Point ta = out_handle.value_or(Point{0, 0});
    const Point d = drag.value_or(Point{0, 0});
    if (const auto* add = std::get_if<PenAddPoint>(&target)) {
        const std::uint64_t n = net.vertices.size();
        Vertex v;
        v.x = add->x;
        v.y = add->y;
        net.vertices.push_back(v);
        if (add->open_end) (void)vec_connect(net, *add->open_end, n, ta, Point{-d.x, -d.y});
        if (drag) net.vertices[n].mirror = HandleMirroring::angleAndLength;
        return {true, n};
    }
    if (const auto* to = std::get_if<PenConnect>(&target)) {
        const std::vector<End> before = incident(net, to->to);
        if (!vec_connect(net, to->from, to->to, ta, Point{-d.x, -d.y})) return {false, to->to};
        if (before.size() == 1 && drag) {
            handle_at(net, before[0]) = d;
            net.vertices[to->to].mirror = HandleMirroring::angleAndLength;
        }
        return {true, to->to};
    }
    if (const auto* split = std::get_if<PenSplitSegment>(&target)) {
        const auto n = vec_split_segment(net, split->segment, split->t);
        if (!n) return {false, 0};
        if (split->pen) (void)vec_connect(net, split->pen->vertex, *n, ta, Point{0, 0});
        return {true, *n};
    }
    return {false, 0};
}

Point vec_smooth_end_handle(const VectorNetwork& net, std::uint64_t v, double len, Point fallback) {
    Point dir = fallback;
    const std::vector<End> ends = v < net.vertices.size() ? incident(net, v) : std::vector<End>{};
    if (ends.size() == 1) {
        const Segment& s = net.segments[ends[0].segment];
        const Point h = ends[0].start ? s.ta : s.tb;
        const std::uint64_t far = far_end(net, ends[0]);
        if (zelto::length(h) > 1e-9) {
            dir = unit_or_zero(Point{-h.x, -h.y});
        } else if (far < net.vertices.size()) {
            const Point chord = doc_vertex_pos(net.vertices[v]) - doc_vertex_pos(net.vertices[far]);
            if (zelto::length(chord) > 1e-9) dir = chord * (1 / zelto::length(chord));
        }
    }
    return dir * len;
}

std::uint64_t vec_join_points(VectorNetwork& net, const std::vector<std::uint64_t>& vertices, bool smooth) {
    std::vector<std::uint64_t> list;
    for (std::uint64_t v : vertices)
        if (v < net.vertices.size()) list.push_back(v);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    if (list.size() == 2 &&
        distance(doc_vertex_pos(net.vertices[list[0]]), doc_vertex_pos(net.vertices[list[1]])) < 0.5) {
        vec_merge_vertex(net, list[0], list[1]);
        return 1;
    }
    if (list.size() != 2) {
        std::vector<std::uint32_t> degree(net.vertices.size(), 0);
        for (const Segment& g : net.segments) {
            if (g.a < degree.size()) ++degree[g.a];
            if (g.b < degree.size() && g.b != g.a) ++degree[g.b];
        }
        std::erase_if(list, [&](std::uint64_t v) { return degree[v] >= 2; });
    }
    std::vector<Point> at;
    for (std::uint64_t v : list) at.push_back(doc_vertex_pos(net.vertices[v]));
    std::uint64_t made = 0;
    // Each point is in one pair at most, so the pairing is known before the first connection.
    for (const auto& [i, j] : nearest_pairs(at)) {
        const std::uint64_t c = list[i], f = list[j];
        const Point pc = at[i], pf = at[j];
        Point ha{0, 0}, hb{0, 0};
        if (smooth) {
            const double l = distance(pf, pc) / 3;
            const Point o = distance(pf, pc) > 1e-9 ? (pf - pc) * (1 / distance(pf, pc)) : Point{0, 0};
            ha = vec_smooth_end_handle(net, c, l, o);
            hb = vec_smooth_end_handle(net, f, l, Point{-o.x, -o.y});
        }
        if (vec_connect(net, c, f, ha, hb)) ++made;
    }
    return made;
}

void vec_pull_handles(VectorNetwork& net, std::uint64_t v, Point d) {
    if (v >= net.vertices.size() || !is_finite(d) || length(d) < 1e-9) return;
    const std::vector<End> ends = incident(net, v);
    std::vector<double> score;
    for (const End& end : ends) {
        const std::uint64_t far = far_end(net, end);
        const Point chord = far < net.vertices.size()
                                ? doc_vertex_pos(net.vertices[far]) - doc_vertex_pos(net.vertices[v])
                                : Point{0, 0};
        score.push_back(length(chord) > 1e-9 ? dot(d, chord * (1 / length(chord))) : 0);
    }
    if (ends.size() == 1) {
        handle_at(net, ends[0]) = score[0] >= 0 ? d : Point{-d.x, -d.y};
    } else if (ends.size() >= 2) {
        std::size_t high = 0;
        for (std::size_t i = 1; i < ends.size(); ++i)
            if (score[i] >= score[high]) high = i;
        std::optional<std::size_t> low;
        for (std::size_t i = 0; i < ends.size(); ++i)
            if (i != high && (!low || score[i] < score[*low])) low = i;
        handle_at(net, ends[high]) = d;
        handle_at(net, ends[*low]) = Point{-d.x, -d.y};
    }
    net.vertices[v].mirror = HandleMirroring::angle;
}

bool vec_erase_disc(VectorNetwork& net, Point centre, double radius) {
    return vec_erase_discs(net, std::span<const Point>(&centre, 1), radius);
}

bool vec_erase_discs(VectorNetwork& net, std::span<const Point> centres, double radius) {
    std::vector<Box> boxes;
    boxes.reserve(net.segments.size());
    for (std::uint64_t s = 0; s < net.segments.size(); ++s) boxes.push_back(box_of(net, s));
    bool changed = false;
    for (Point c : centres) changed = erase_disc(net, c, radius, &boxes) || changed;
    return changed;
}

bool vec_erase_disc_plain(VectorNetwork& net, Point centre, double radius) {
    return erase_disc(net, centre, radius, nullptr);
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> vec_cut_along_line(VectorNetwork& net, Point from, Point to) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    if (!is_finite(from) || !is_finite(to) || distance(from, to) < 1e-9) return out;
    const LineSeg line{from, to};
    // Every crossing is found before the first cut, so appended halves are never looked at.
    std::vector<std::pair<std::uint64_t, std::vector<double>>> cuts;
    for (std::uint64_t s = 0; s < net.segments.size(); ++s) {
        const Segment& seg = net.segments[s];
        if (!doc_segment_ends_exist(net, seg)) continue;
        std::vector<double> ts;
        for (const LineIntersection& x : cubic_line_intersections(cubic_of(net, seg), line))
            if (x.line_t >= 0 && x.line_t <= 1 && x.seg_t >= 0.01 && x.seg_t <= 0.99) ts.push_back(x.seg_t);
        std::sort(ts.begin(), ts.end());
        std::vector<double> kept;
        for (double t : ts)
            if (kept.empty() || t - kept.back() > 1e-6) kept.push_back(t);
        if (!kept.empty()) cuts.emplace_back(s, std::move(kept));
    }
    for (const auto& [s, ts] : cuts) {
        double prev = 1;
        for (auto t = ts.rbegin(); t != ts.rend(); ++t) {
            // The first part keeps the index, so each later cut is on what the last one left.
            if (auto pair = vec_cut_segment(net, s, *t / prev)) out.push_back(*pair);
            prev = *t;
        }
    }
    return out;
}

}  // namespace zelto
