// Exact meeting points of source curves at arrangement vertices. The sweep finds crossings on flattened curves, a
// hundredth of a unit or so from the true ones; output contours place their ends on the true crossing instead, so
// the curve pieces of neighbouring contours meet exactly, and input corners come back unsnapped.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sweep_internal.hpp"

namespace zelto {

using sweep_detail::SourceCurve;
using sweep_detail::VertexParam;

const VertexParam* SweepArrangement::Data::param_at(std::uint32_t v, std::uint32_t src) const {
    auto it = std::lower_bound(vparams.begin(), vparams.end(), std::pair{v, src}, [](const VertexParam& p, auto key) {
        return p.v != key.first ? p.v < key.first : p.src < key.second;
    });
    return it != vparams.end() && it->v == v && it->src == src ? &*it : nullptr;
}

namespace sweep_detail {

Point curve_deriv(const SourceCurve& c, double t) {
    if (c.degree == 1) return c.p[1] - c.p[0];
    double s = 1 - t;
    if (c.degree == 2) return 2 * (s * (c.p[1] - c.p[0]) + t * (c.p[2] - c.p[1]));
    return 3 * (s * s * (c.p[1] - c.p[0]) + 2 * s * t * (c.p[2] - c.p[1]) + t * t * (c.p[3] - c.p[2]));
}

namespace {

struct Meet {
    double t, s;
    Point at;
};

// Solves a(t) = b(s) near (t, s) with parameters kept in [0, 1].
std::optional<Meet> meet(const SourceCurve& a, double t, const SourceCurve& b, double s) {
    constexpr double kSlack = 1e-9;
    for (int it = 0; it < 12; ++it) {
        Point pa = curve_eval(a, t), pb = curve_eval(b, s);
        Point f = pa - pb;
        double scale = std::max({1.0, std::abs(pa.x), std::abs(pa.y)});
        if (length(f) <= 1e-13 * scale) return Meet{t, s, pa};
        Point da = curve_deriv(a, t), db = curve_deriv(b, s) * -1.0;
        double det = cross(da, db);
        if (!(std::abs(det) > 1e-9 * length(da) * length(db))) return std::nullopt;  // tangent or degenerate
        double dt = cross(f * -1.0, db) / det, ds = cross(da, f * -1.0) / det;
        t += dt;
        s += ds;
        if (!(t >= -kSlack && t <= 1 + kSlack && s >= -kSlack && s <= 1 + kSlack)) return std::nullopt;
        t = std::clamp(t, 0.0, 1.0);
        s = std::clamp(s, 0.0, 1.0);
    }
    Point pa = curve_eval(a, t), pb = curve_eval(b, s);
    double scale = std::max({1.0, std::abs(pa.x), std::abs(pa.y)});
    if (length(pa - pb) <= 1e-10 * scale) return Meet{t, s, lerp(pa, pb, 0.5)};
    return std::nullopt;
}

bool on_line(const SourceCurve& c, Point p) { return c.degree == 1 && cross(c.p[1] - c.p[0], p - c.p[0]) == 0; }

}  // namespace

void refine_vertices(SweepArrangement::Data& d, double reach) {
    d.vpos.resize(d.verts.size());
    for (std::uint32_t v = 0; v < d.verts.size(); ++v) d.vpos[v] = d.point(v);
    std::vector<VertexParam> inc;
    inc.reserve(d.edges.size() * 2);
    for (const ArrEdge& e : d.edges) {
        inc.push_back(VertexParam{e.lo, e.src, e.t_lo});
        inc.push_back(VertexParam{e.hi, e.src, e.t_hi});
    }
    std::sort(inc.begin(), inc.end(), [](const VertexParam& l, const VertexParam& r) {
        if (l.v != r.v) return l.v < r.v;
        if (l.src != r.src) return l.src < r.src;
        return l.t < r.t;
    });
    for (std::size_t g0 = 0; g0 < inc.size();) {
        std::size_t g1 = g0;
        while (g1 < inc.size() && inc[g1].v == inc[g0].v) ++g1;
        std::size_t second = g0;
        while (second < g1 && inc[second].src == inc[g0].src) ++second;
        if (second < g1) {
            const VertexParam &pa = inc[g0], &pb = inc[second];
            auto m = meet(d.curves[pa.src], pa.t, d.curves[pb.src], pb.t);
            if (m && distance(m->at, d.vpos[pa.v]) <= reach) {
                // Two lines through the grid vertex itself (axis-aligned or lattice drawings): it is the exact
                // crossing already, and rounder than the computed one.
                if (!(on_line(d.curves[pa.src], d.vpos[pa.v]) && on_line(d.curves[pb.src], d.vpos[pa.v])))
                    d.vpos[pa.v] = m->at;
                d.vparams.push_back(VertexParam{pa.v, pa.src, m->t});
                d.vparams.push_back(VertexParam{pa.v, pb.src, m->s});
            }
        }
        g0 = g1;
    }
}

}  // namespace sweep_detail
}  // namespace zelto
