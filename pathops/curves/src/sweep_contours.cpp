// Contours of a selected region of the arrangement: boundary edges are linked into loops, loops are classed outer
// or hole by their signed area and nested by exact point-in-contour tests, and each loop is written back as a path
// whose runs along one source curve become one piece of that curve.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

#include "sweep_internal.hpp"

namespace zelto {

using sweep_detail::ArrEdge;
using sweep_detail::I128;
using sweep_detail::IPt;
using sweep_detail::SourceCurve;

namespace sweep_detail {

namespace {
// The blossom of the curve at (u, v, w) (quadratics use u, v; lines u).
Point blossom(const SourceCurve& c, double u, double v, double w) {
    if (c.degree == 1) return lerp(c.p[0], c.p[1], u);
    if (c.degree == 2) return lerp(lerp(c.p[0], c.p[1], u), lerp(c.p[1], c.p[2], u), v);
    Point q0 = lerp(c.p[0], c.p[1], u), q1 = lerp(c.p[1], c.p[2], u), q2 = lerp(c.p[2], c.p[3], u);
    return lerp(lerp(q0, q1, v), lerp(q1, q2, v), w);
}
}  // namespace

Point curve_eval(const SourceCurve& c, double t) {
    if (t == 0) return c.p[0];
    if (t == 1) return c.p[c.degree];
    return blossom(c, t, t, t);
}

void curve_sub(const SourceCurve& c, double t0, double t1, Point out[4]) {
    if (c.degree == 1) {
        out[0] = blossom(c, t0, 0, 0);
        out[1] = blossom(c, t1, 0, 0);
    } else if (c.degree == 2) {
        out[0] = blossom(c, t0, t0, 0);
        out[1] = blossom(c, t0, t1, 0);
        out[2] = blossom(c, t1, t1, 0);
    } else {
        out[0] = blossom(c, t0, t0, t0);
        out[1] = blossom(c, t0, t0, t1);
        out[2] = blossom(c, t0, t1, t1);
        out[3] = blossom(c, t1, t1, t1);
    }
}

}  // namespace sweep_detail

namespace {

struct Half {
    std::uint32_t edge;
    bool fwd;  // runs lo→hi
    std::uint32_t from, to;
};

struct Incidence {
    std::uint32_t vertex;
    IPt dir;
    std::uint32_t half;
    bool out;
};

// Counter-clockwise order of directions starting at +x.
bool angle_less(IPt a, IPt b) {
    int ha = (a.y < 0 || (a.y == 0 && a.x < 0)) ? 1 : 0;
    int hb = (b.y < 0 || (b.y == 0 && b.x < 0)) ? 1 : 0;
    if (ha != hb) return ha < hb;
    return I128(a.x) * b.y - I128(a.y) * b.x > 0;
}

struct Loop {
    std::vector<std::uint32_t> halves;
    I128 area2 = 0;
    std::uint32_t min_vertex = 0;
    std::optional<std::size_t> parent;
    bool outer() const { return area2 > 0; }
};

struct Step {
    std::uint32_t src;
    double t0, t1;
    std::uint32_t from, to;
};

bool joins(const Step& a, const Step& b) {
    if (a.src != b.src || a.t1 != b.t0) return false;
    double da = a.t1 - a.t0, db = b.t1 - b.t0;
    return !((da > 0 && db < 0) || (da < 0 && db > 0));
}

BezPath loop_path(const SweepArrangement::Data& d, const std::vector<Half>& hs, const Loop& l) {
    std::vector<Step> steps;
    steps.reserve(l.halves.size());
    for (std::uint32_t h : l.halves) {
        const ArrEdge& e = d.edges[hs[h].edge];
        if (hs[h].fwd) {
            steps.push_back(Step{e.src, e.t_lo, e.t_hi, e.lo, e.hi});
        } else {
            steps.push_back(Step{e.src, e.t_hi, e.t_lo, e.hi, e.lo});
        }
    }
    std::size_t n = steps.size(), k0 = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (!joins(steps[(k + n - 1) % n], steps[k])) {
            k0 = k;
            break;
        }
    }
    BezPath out;
    out.move_to(d.vpos[steps[k0].from]);
    for (std::size_t done = 0; done < n;) {
        const Step& first = steps[(k0 + done) % n];
        std::size_t len = 1;
        while (done + len < n && joins(steps[(k0 + done + len - 1) % n], steps[(k0 + done + len) % n])) ++len;
        const Step& last = steps[(k0 + done + len - 1) % n];
        done += len;
        const SourceCurve& c = d.curves[first.src];
        Point p0 = d.vpos[first.from], p1 = d.vpos[last.to];
        if (c.degree == 1) {
            // The close-path draws the last line back to the start.
            if (done < n) out.line_to(p1);
            continue;
        }
        // Parameters where the run's ends meet the neighbouring curves exactly, when refinement found them.
        // (A curve that passes a vertex twice, like a closed teardrop, keeps its own estimate at the other pass.)
        auto pinned = [&](std::uint32_t v, double estimate) {
            const sweep_detail::VertexParam* q = d.param_at(v, first.src);
            return q && std::abs(q->t - estimate) < 0.1 ? q->t : estimate;
        };
        Point sub[4];
        sweep_detail::curve_sub(c, pinned(first.from, first.t0), pinned(last.to, last.t1), sub);
        // The run's ends sit on the vertices; shift the neighbouring control points with them to keep tangents.
        Point m0 = p0 - sub[0], m1 = p1 - sub[c.degree];
        if (c.degree == 2) {
            out.quad_to(sub[1] + (m0 + m1) * 0.5, p1);
        } else {
            out.cubic_to(sub[1] + m0, sub[2] + m1, p1);
        }
    }
    out.close_path();
    return out;
}

}  // namespace

std::vector<SweepContour> SweepArrangement::contours_of_classes(std::span<const char> selected) const {
    std::vector<std::uint32_t> all(d_->edges.size());
    std::iota(all.begin(), all.end(), 0u);
    return contours_of_classes(selected, all);
}

std::vector<SweepContour> SweepArrangement::contours_of_classes(std::span<const char> selected,
                                                                std::span<const std::uint32_t> segment_ids) const {
    const Data& d = *d_;
    auto sel = [&](std::uint32_t c) { return c < selected.size() && selected[c] != 0; };
    std::vector<std::uint32_t> ids(segment_ids.begin(), segment_ids.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    std::vector<Half> hs;
    for (std::uint32_t id : ids) {
        if (id >= d.edges.size()) continue;
        const ArrEdge& e = d.edges[id];
        bool sl = sel(e.w_left), sr = sel(e.w_right);
        if (sl == sr) continue;
        hs.push_back(sl ? Half{id, true, e.lo, e.hi} : Half{id, false, e.hi, e.lo});
    }
    if (hs.empty()) return {};

    // Around each vertex the boundary alternates in and out; the region lies clockwise of an incoming edge's reverse
    // direction, so the loop continues with the nearest edge clockwise from it.
    std::vector<Incidence> inc;
    inc.reserve(hs.size() * 2);
    for (std::uint32_t h = 0; h < hs.size(); ++h) {
        IPt a = d.verts[hs[h].from], b = d.verts[hs[h].to];
        inc.push_back(Incidence{hs[h].from, IPt{b.x - a.x, b.y - a.y}, h, true});
        inc.push_back(Incidence{hs[h].to, IPt{a.x - b.x, a.y - b.y}, h, false});
    }
    std::sort(inc.begin(), inc.end(), [](const Incidence& l, const Incidence& r) {
        if (l.vertex != r.vertex) return l.vertex < r.vertex;
        return angle_less(l.dir, r.dir);
    });
    std::vector<std::uint32_t> next(hs.size(), UINT32_MAX);
    for (std::size_t g0 = 0; g0 < inc.size();) {
        std::size_t g1 = g0;
        while (g1 < inc.size() && inc[g1].vertex == inc[g0].vertex) ++g1;
        std::size_t n = g1 - g0;
        for (std::size_t k = 0; k < n; ++k) {
            if (inc[g0 + k].out) continue;
            // Nearest outgoing edge clockwise (the alternation makes it the direct neighbour).
            for (std::size_t s = 1; s <= n; ++s) {
                const Incidence& cand = inc[g0 + (k + n - s) % n];
                if (cand.out) {
                    next[inc[g0 + k].half] = cand.half;
                    break;
                }
            }
        }
        g0 = g1;
    }

    std::vector<Loop> loops;
    std::vector<std::uint32_t> loop_of(hs.size(), UINT32_MAX);
    std::vector<char> seen(hs.size(), 0);
    for (std::uint32_t h0 = 0; h0 < hs.size(); ++h0) {
        if (seen[h0]) continue;
        Loop l;
        IPt origin = d.verts[hs[h0].from];
        l.min_vertex = hs[h0].from;
        for (std::uint32_t h = h0; h != UINT32_MAX && !seen[h]; h = next[h]) {
            seen[h] = 1;
            l.halves.push_back(h);
            l.area2 += sweep_detail::cross3(origin, d.verts[hs[h].from], d.verts[hs[h].to]);
            l.min_vertex = std::min(l.min_vertex, hs[h].from);
        }
        if (l.area2 == 0) continue;
        for (std::uint32_t h : l.halves) loop_of[h] = static_cast<std::uint32_t>(loops.size());
        loops.push_back(std::move(l));
    }

    // Nesting by a sweep over the boundary: a loop is first met at its leftmost vertex, by its lowest edge there;
    // the face just below that edge lies outside the loop and is bounded below by the boundary edge g under it.
    // A loop of the other kind owning g encloses that face; a loop of the same kind is a sibling with the same
    // parent, already known because the sibling was met earlier.
    std::vector<std::uint32_t> live;
    for (std::uint32_t h = 0; h < hs.size(); ++h)
        if (loop_of[h] != UINT32_MAX) live.push_back(h);
    auto lo_of = [&](std::uint32_t h) { return d.edges[hs[h].edge].lo; };
    auto hi_of = [&](std::uint32_t h) { return d.edges[hs[h].edge].hi; };
    std::vector<std::uint32_t> by_lo = live, by_hi = live;
    std::sort(by_lo.begin(), by_lo.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (lo_of(a) != lo_of(b)) return lo_of(a) < lo_of(b);
        return sweep_detail::leaves_below(d.verts[lo_of(a)], d.verts[hi_of(a)], d.verts[hi_of(b)]);
    });
    std::sort(by_hi.begin(), by_hi.end(), [&](std::uint32_t a, std::uint32_t b) { return hi_of(a) < hi_of(b); });
    auto below = [&](std::uint32_t a, std::uint32_t b) {
        return a != b && sweep_detail::segment_below(d.verts[lo_of(a)], d.verts[hi_of(a)], d.verts[lo_of(b)],
                                                     d.verts[hi_of(b)]);
    };
    std::set<std::uint32_t, decltype(below)> status(below);
    std::vector<std::set<std::uint32_t, decltype(below)>::iterator> where(hs.size());
    std::vector<char> met(loops.size(), 0);
    for (std::size_t i = 0, j = 0; i < by_lo.size();) {
        std::uint32_t v = lo_of(by_lo[i]);
        for (; j < by_hi.size() && hi_of(by_hi[j]) <= v; ++j) status.erase(where[by_hi[j]]);
        for (; i < by_lo.size() && lo_of(by_lo[i]) == v; ++i) {
            std::uint32_t h = by_lo[i];
            where[h] = status.insert(h).first;
            std::uint32_t l = loop_of[h];
            if (met[l]) continue;
            met[l] = 1;
            if (where[h] == status.begin()) continue;
            std::uint32_t g = loop_of[*std::prev(where[h])];
            loops[l].parent = loops[g].outer() != loops[l].outer() ? std::optional<std::size_t>(g) : loops[g].parent;
        }
    }

    // Outer contours leftmost first, each followed by its holes.
    std::vector<std::size_t> order;
    std::vector<std::size_t> outers, holes;
    for (std::size_t i = 0; i < loops.size(); ++i) (loops[i].outer() ? outers : holes).push_back(i);
    auto by_vertex = [&](std::size_t a, std::size_t b) { return loops[a].min_vertex < loops[b].min_vertex; };
    std::sort(outers.begin(), outers.end(), by_vertex);
    std::sort(holes.begin(), holes.end(), by_vertex);
    std::vector<std::vector<std::size_t>> holes_of(loops.size());
    std::vector<std::size_t> orphans;
    for (std::size_t hl : holes) {
        auto p = loops[hl].parent;
        if (p && loops[*p].outer()) {
            holes_of[*p].push_back(hl);
        } else {
            orphans.push_back(hl);
        }
    }
    for (std::size_t o : outers) {
        order.push_back(o);
        order.insert(order.end(), holes_of[o].begin(), holes_of[o].end());
    }
    order.insert(order.end(), orphans.begin(), orphans.end());
    std::vector<std::size_t> pos(loops.size());
    for (std::size_t i = 0; i < order.size(); ++i) pos[order[i]] = i;

    std::vector<SweepContour> out;
    out.reserve(order.size());
    for (std::size_t i : order) {
        SweepContour c;
        c.path = loop_path(d, hs, loops[i]);
        c.outer = loops[i].outer();
        if (loops[i].parent) c.parent = pos[*loops[i].parent];
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace zelto
