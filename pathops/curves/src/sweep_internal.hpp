#pragma once
// Integer geometry shared by the sweep-line noding, the arrangement and its contour tracing.
// Coordinates live on a grid whose step is the arrangement's accuracy; every predicate on grid points is exact.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/curves/sweep.hpp"

namespace zelto::sweep_detail {

__extension__ typedef __int128 I128;

struct IPt {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend constexpr auto operator<=>(const IPt&, const IPt&) = default;
};

// Twice the signed area of (o, a, b): positive when b lies to the left of o→a (x right, y up).
inline I128 cross3(IPt o, IPt a, IPt b) {
    return I128(a.x - o.x) * I128(b.y - o.y) - I128(a.y - o.y) * I128(b.x - o.x);
}
inline int orient(IPt o, IPt a, IPt b) {
    I128 c = cross3(o, a, b);
    return (c > 0) - (c < 0);
}
inline I128 dot3(IPt o, IPt a, IPt b) {
    return I128(a.x - o.x) * I128(b.x - o.x) + I128(a.y - o.y) * I128(b.y - o.y);
}

// Order of two non-crossing segments (lo before hi in (x, y) order) that both cross the sweep line: is a below b?
// Decided at the start of the one that began later, so it holds wherever both are present.
inline bool segment_below(IPt A, IPt B, IPt C, IPt D) {
    if (A == C) return orient(A, B, D) > 0;
    if (A < C) {
        int o = orient(A, B, C);
        return o != 0 ? o > 0 : orient(A, B, D) > 0;
    }
    int o = orient(C, D, A);
    return o != 0 ? o < 0 : orient(C, D, B) < 0;
}

// Angle order of segments leaving one point rightwards (lo→hi directions): bottom to top.
inline bool leaves_below(IPt o, IPt a, IPt b) { return cross3(o, a, b) > 0; }

// Grid coordinates stay below this magnitude so that doubled coordinates and their products fit in 128 bits.
inline constexpr std::int64_t kMaxGridCoord = std::int64_t{1} << 50;

// A straight piece to be noded: integer ends, the input it belongs to, and the stretch [ta, tb] of the source
// curve `src` it stands for.
struct NodeSeg {
    IPt a, b;
    std::uint32_t input = 0;
    std::uint32_t src = 0;
    double ta = 0, tb = 0;
};

// Splits the pieces at every crossing, at every vertex that lies on them and along overlaps, snapping new vertices
// to the grid, until pieces meet only at shared ends. False when snapping does not settle.
bool node_segments(std::vector<NodeSeg>& segs);

// A source segment of an input path: degree 1 (line), 2 (quadratic) or 3 (cubic) with p[0] its start.
struct SourceCurve {
    Point p[4];
    std::uint8_t degree = 1;
    std::uint32_t input = 0;
};

// The point of the curve at t, its derivative, and the control points of its stretch from t0 to t1 (t0 > t1 runs
// backwards).
Point curve_eval(const SourceCurve& c, double t);
Point curve_deriv(const SourceCurve& c, double t);
void curve_sub(const SourceCurve& c, double t0, double t1, Point out[4]);

// Interned sparse winding vectors: equal vectors share one id; id 0 is the empty (all-zero) vector.
class WindingTable {
public:
    using Entry = std::pair<std::uint32_t, std::int32_t>;
    WindingTable();
    std::uint32_t intern(std::span<const Entry> entries);
    // Interns `base` plus `delta` (both ascending by input).
    std::uint32_t add(std::uint32_t base, std::span<const Entry> delta);
    std::span<const Entry> get(std::uint32_t id) const {
        auto [off, n] = spans_[id];
        return {pool_.data() + off, n};
    }
    std::size_t size() const { return spans_.size(); }

private:
    std::vector<Entry> pool_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans_;
    std::unordered_map<std::uint64_t, std::uint32_t> first_;
    std::vector<std::uint32_t> chain_;
    std::vector<Entry> scratch_;
};

// A curve parameter pinned at a vertex by refinement.
struct VertexParam {
    std::uint32_t v = 0, src = 0;
    double t = 0;
};

struct ArrEdge {
    std::uint32_t lo = 0, hi = 0;  // vertex ids, lo before hi in (x, y) order
    std::uint32_t src = 0;         // source curve standing for the edge
    double t_lo = 0, t_hi = 0;     // its parameters at lo and hi
    std::uint32_t delta_off = 0, delta_n = 0;
    std::uint32_t w_left = 0, w_right = 0;  // winding ids above/left and below/right of lo→hi
};

}  // namespace zelto::sweep_detail

namespace zelto {
namespace sweep_detail {
// Fills vpos and vparams: at every vertex where two source curves meet, the exact meeting point by Newton steps from
// the grid estimate, kept only when it lies within `reach` of the grid vertex.
void refine_vertices(SweepArrangement::Data& d, double reach);
}  // namespace sweep_detail


struct SweepArrangement::Data {
    double acc = 1;
    std::vector<sweep_detail::SourceCurve> curves;
    std::vector<sweep_detail::IPt> verts;  // sorted
    std::vector<sweep_detail::ArrEdge> edges;
    std::vector<sweep_detail::WindingTable::Entry> deltas;
    std::vector<ArrangementSegment> segs;  // public view of edges, same order
    sweep_detail::WindingTable table;
    // Where output contours place each vertex: the exact meeting point of two source curves where one was found
    // near the grid vertex, else the grid vertex; with the curve parameters found there, sorted by (v, src).
    std::vector<Point> vpos;
    std::vector<sweep_detail::VertexParam> vparams;

    Point point(std::uint32_t v) const {
        return {static_cast<double>(verts[v].x) * acc, static_cast<double>(verts[v].y) * acc};
    }
    const sweep_detail::VertexParam* param_at(std::uint32_t v, std::uint32_t src) const;
};

}  // namespace zelto
