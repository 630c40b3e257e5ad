// Building the arrangement: inputs → source curves → grid pieces → noded planar graph → winding numbers by a sweep.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "sweep_internal.hpp"

namespace zelto {

using sweep_detail::ArrEdge;
using sweep_detail::I128;
using sweep_detail::IPt;
using sweep_detail::NodeSeg;
using sweep_detail::SourceCurve;
using sweep_detail::WindingTable;

// Binary search, so `entries` must be sorted by input index. An index with no entry counts as
// winding 0, which matches `WindingTable::add` dropping sums that cancel.
std::int32_t WindingNumbers::of(std::uint32_t index) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), index,
                               [](const auto& e, std::uint32_t i) { return e.first < i; });
    return it != entries.end() && it->first == index ? it->second : 0;
}

// The parity test also works for negative windings: -3 & 1 is 1, so -3 counts as inside under
// EvenOdd. A rule other than EvenOdd is treated as nonzero.
bool WindingNumbers::inside(std::uint32_t index, SweepFillRule rule) const {
    std::int32_t w = of(index);
    return rule == SweepFillRule::EvenOdd ? (w & 1) != 0 : w != 0;
}

namespace sweep_detail {

// Interning the empty list first gives it id 0. The sweep relies on this when it writes 0 for the
// region below the lowest edge.
WindingTable::WindingTable() { intern({}); }

// Returns one id per distinct entry list, so equal winding sets can be compared by id. `first_`
// maps a hash to the newest id with that hash, and `chain_` links it to older ids whose lists
// differ but hash alike. `entries` must not point into `pool_`, which grows here.
std::uint32_t WindingTable::intern(std::span<const Entry> entries) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ entries.size();
    for (const Entry& e : entries) {
        // The cast to unsigned keeps the sign bits of a negative winding out of the upper half,
        // where the input index sits.
        h ^= (std::uint64_t{e.first} << 32 | static_cast<std::uint32_t>(e.second)) + 0x9e3779b97f4a7c15ull +
             (h << 6) + (h >> 2);
    }
    auto [it, fresh] = first_.try_emplace(h, static_cast<std::uint32_t>(spans_.size()));
    if (!fresh) {
        // A hash match alone proves nothing, so the lists are compared in full; UINT32_MAX ends
        // the chain.
        for (std::uint32_t id = it->second; id != UINT32_MAX; id = chain_[id]) {
            auto have = get(id);
            if (std::equal(have.begin(), have.end(), entries.begin(), entries.end())) return id;
        }
    }
    auto id = static_cast<std::uint32_t>(spans_.size());
    spans_.emplace_back(static_cast<std::uint32_t>(pool_.size()), static_cast<std::uint32_t>(entries.size()));
    pool_.insert(pool_.end(), entries.begin(), entries.end());
    if (fresh) {
        chain_.push_back(UINT32_MAX);
    } else {
        // The new id becomes the head of its chain. `chain_` gains one element per span in both
        // branches, which keeps it indexable by id.
        chain_.push_back(it->second);
        it->second = id;
    }
    return id;
}

// Merges two lists sorted by input index and interns the sum. Base {(0,1),(2,1)} plus delta
// {(0,-1),(1,1)}: input 0 cancels, (1,1) comes from the delta, (2,1) from the base, giving
// {(1,1),(2,1)}.
std::uint32_t WindingTable::add(std::uint32_t base, std::span<const Entry> delta) {
    scratch_.clear();
    auto b = get(base);
    std::size_t i = 0, j = 0;
    while (i < b.size() || j < delta.size()) {
        if (j == delta.size() || (i < b.size() && b[i].first < delta[j].first)) {
            scratch_.push_back(b[i++]);
        } else if (i == b.size() || delta[j].first < b[i].first) {
            scratch_.push_back(delta[j++]);
        } else {
            std::int32_t w = b[i].second + delta[j].second;
            // A zero must not be stored: the same region could then get two ids, one with the zero
            // entry and one without.
            if (w != 0) scratch_.emplace_back(b[i].first, w);
            ++i;
            ++j;
        }
    }
    return intern(scratch_);
}

}  // namespace sweep_detail

namespace {

// Source curves of every input; every subpath is closed by a line back to its start when it does not end there.
std::vector<SourceCurve> collect_curves(std::span<const SweepInput> inputs) {
    std::vector<SourceCurve> out;
    for (const SweepInput& in : inputs) {
        if (in.path == nullptr) continue;
        Point start{}, cur{};
        bool open = false;
        auto close = [&] {
            if (open && !(cur == start)) out.push_back(SourceCurve{{cur, start, {}, {}}, 1, in.index});
            // After a close the pen is back at the start, so drawing that follows a ClosePath
            // without a MoveTo begins there.
            cur = start;
            open = false;
        };
        for (const PathEl& el : in.path->elements()) {
            switch (el.kind) {
                case PathElKind::MoveTo:
                    close();
                    start = cur = el.p[0];
                    break;
                case PathElKind::LineTo:
                    open = true;
                    out.push_back(SourceCurve{{cur, el.p[0], {}, {}}, 1, in.index});
                    cur = el.p[0];
                    break;
                case PathElKind::QuadTo:
                    open = true;
                    out.push_back(SourceCurve{{cur, el.p[0], el.p[1], {}}, 2, in.index});
                    cur = el.p[1];
                    break;
                case PathElKind::CubicTo:
                    open = true;
                    out.push_back(SourceCurve{{cur, el.p[0], el.p[1], el.p[2]}, 3, in.index});
                    cur = el.p[2];
                    break;
                case PathElKind::ClosePath:
                    close();
                    break;
            }
        }
        // Closes a last subpath that ends without ClosePath. After an explicit close this adds
        // nothing, because `open` is false.
        close();
    }
    return out;
}

constexpr std::size_t kMaxPieces = std::size_t{1} << 22;
constexpr int kMaxPiecesPerCurve = 1 << 14;

// Number of chords for a curve at the given tolerance (from the bound on its second derivative).
int chord_count(const SourceCurve& c, double tol) {
    double bound = 0;
    if (c.degree == 2) {
        bound = 2 * length(c.p[0] - 2 * c.p[1] + c.p[2]);
    } else if (c.degree == 3) {
        bound = 6 * std::max(length(c.p[0] - 2 * c.p[1] + c.p[2]), length(c.p[1] - 2 * c.p[2] + c.p[3]));
    } else {
        return 1;
    }
    double n = std::ceil(std::sqrt(bound / (8 * tol)));
    // Written as a negation so that NaN gives one chord too, as does a bound of 0 from evenly
    // spaced control points.
    if (!(n >= 1)) return 1;
    // The comparison is made in double, before the cast, since converting a value too large for
    // int is undefined.
    return n > kMaxPiecesPerCurve ? kMaxPiecesPerCurve : static_cast<int>(n);
}

Point curve_end(const SourceCurve& c) { return c.p[c.degree]; }

}  // namespace

std::expected<SweepArrangement, std::string> SweepArrangement::build(std::span<const SweepInput> inputs,
                                                                     double accuracy) {
    // The negated comparison rejects NaN along with zero and negative values.
    if (!(accuracy > 0) || !std::isfinite(accuracy)) return std::unexpected("accuracy must be positive and finite");
    // The grid step is the largest power of two not above the accuracy, so that round input coordinates stay exact.
    int exp2 = 0;
    // `frexp` returns a mantissa in [0.5, 1), so 2^(exp2-1) is the power of two at or below the
    // input. 0.3 is 0.6·2^-1 and becomes 0.25; 0.25 is 0.5·2^-1 and stays 0.25.
    std::frexp(accuracy, &exp2);
    accuracy = std::ldexp(1.0, exp2 - 1);
    auto d = std::make_shared<Data>();
    d->acc = accuracy;
    d->curves = collect_curves(inputs);

    double lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
    bool any = false;
    for (const SourceCurve& c : d->curves) {
        // Control points are included. A curve lies within the hull of its control points, so this
        // box also bounds every point evaluated later.
        for (int k = 0; k <= c.degree; ++k) {
            Point p = c.p[k];
            if (!is_finite(p)) return std::unexpected("path has a coordinate that is not finite");
            if (!any) {
                lo_x = hi_x = p.x;
                lo_y = hi_y = p.y;
                any = true;
            }
            lo_x = std::min(lo_x, p.x);
            hi_x = std::max(hi_x, p.x);
            lo_y = std::min(lo_y, p.y);
            hi_y = std::max(hi_y, p.y);
        }
    }
    double far = std::max({std::abs(lo_x), std::abs(hi_x), std::abs(lo_y), std::abs(hi_y)});
    // Must precede `to_grid`: it keeps the rounded values within the grid limit and so within what
    // `llround` can return.
    if (far / accuracy >= static_cast<double>(sweep_detail::kMaxGridCoord))
        return std::unexpected("coordinates are too large for the accuracy");
    // Curves are flattened finely enough that crossings land within a hundredth of a unit on drawings of ordinary
    // size (a few parts in 10^4 of a small one); huge drawings get a relative tolerance so that the piece count stays
    // bounded, and nothing is finer than the grid can hold.
    double extent = std::max(hi_x - lo_x, hi_y - lo_y);
    // Leaving the accuracy term aside, extent 10 gives 10/4096 ≈ 0.0024, extent 1000 gives 0.01,
    // and extent 10000 gives 10000/131072 ≈ 0.076. With no curves the extent is 0 and the accuracy
    // term keeps tol above zero.
    double tol = std::max({std::min(0.01, extent * 0x1p-12), extent * 0x1p-17, accuracy * 8});

    auto to_grid = [&](Point p) {
        return IPt{static_cast<std::int64_t>(std::llround(p.x / accuracy)),
                   static_cast<std::int64_t>(std::llround(p.y / accuracy))};
    };
    // Chord counts first, so the pieces are allocated once rather than regrown.
    std::vector<int> chords(d->curves.size());
    std::size_t chord_total = 0;
    for (std::size_t ci = 0; ci < d->curves.size(); ++ci) {
        chords[ci] = chord_count(d->curves[ci], tol);
        chord_total += static_cast<std::size_t>(chords[ci]);
    }
    std::vector<NodeSeg> pieces;
    // The cap stops an input that is about to be rejected from reserving room for all its chords.
    pieces.reserve(std::min(chord_total, kMaxPieces + 1));
    for (std::uint32_t ci = 0; ci < d->curves.size(); ++ci) {
        const SourceCurve& c = d->curves[ci];
        int n = chords[ci];
        IPt last = to_grid(c.p[0]);
        double last_t = 0;
        for (int k = 1; k <= n; ++k) {
            double t = k == n ? 1.0 : static_cast<double>(k) / n;
            // The last point is taken from the curve's stored end, not evaluated, so it rounds to
            // the same grid point as the start of the curve that follows.
            IPt q = to_grid(k == n ? curve_end(c) : sweep_detail::curve_eval(c, t));
            // A chord that collapses to one grid point is dropped without moving `last_t`, so the
            // next piece kept covers its parameter range as well. It also guarantees that a piece
            // has two different ends.
            if (q == last) continue;
            pieces.push_back(NodeSeg{last, q, c.input, ci, last_t, t});
            last = q;
            last_t = t;
        }
        // Tested after each curve, so the overshoot is at most one curve's chords, 16384.
        if (pieces.size() > kMaxPieces) return std::unexpected("paths are too complex");
    }
    // Coinciding pieces (shared edges, stacked copies) are noded once: every distinct piece stands for its copies.
    struct Copy {
        IPt a, b;  // a before b
        std::uint32_t input, src;
        // +1 when the curve runs from a to b, -1 when it runs from b to a. `ta` and `tb` belong to
        // a and b, so `ta` is the larger for a reversed piece.
        std::int32_t sign;
        double ta, tb;
    };
    std::vector<Copy> copies;
    copies.reserve(pieces.size());
    for (const NodeSeg& s : pieces) {
        if (s.a < s.b) {
            copies.push_back(Copy{s.a, s.b, s.input, s.src, 1, s.ta, s.tb});
        } else {
            copies.push_back(Copy{s.b, s.a, s.input, s.src, -1, s.tb, s.ta});
        }
    }
    pieces.clear();
    pieces.shrink_to_fit();
    std::sort(copies.begin(), copies.end(), [](const Copy& l, const Copy& r) {
        if (l.a != r.a) return l.a < r.a;
        if (l.b != r.b) return l.b < r.b;
        if (l.input != r.input) return l.input < r.input;
        return l.src < r.src;
    });
    std::vector<NodeSeg> uniq;
    std::vector<std::uint32_t> group_start;
    uniq.reserve(copies.size());
    group_start.reserve(copies.size() + 1);
    for (std::uint32_t i = 0; i < copies.size(); ++i) {
        if (i == 0 || copies[i].a != copies[i - 1].a || copies[i].b != copies[i - 1].b) {
            // Here `src` holds the group number rather than a curve index, and the parameters run
            // from 0 to 1 along the piece. After noding they lead back from a fragment to its
            // copies.
            uniq.push_back(NodeSeg{copies[i].a, copies[i].b, 0, static_cast<std::uint32_t>(group_start.size()), 0, 1});
            group_start.push_back(i);
        }
    }
    // The closing sentinel lets group g be read as the range `group_start[g]` to `group_start[g +
    // 1]`, the last group included.
    group_start.push_back(static_cast<std::uint32_t>(copies.size()));
    if (!sweep_detail::node_segments(uniq)) return std::unexpected("segments could not be separated");

    // Planar graph: vertices in (x, y) order; coinciding pieces become one edge with per-input winding steps.
    std::vector<IPt>& verts = d->verts;
    verts.reserve(uniq.size() * 2);
    for (const NodeSeg& s : uniq) {
        verts.push_back(s.a);
        verts.push_back(s.b);
    }
    std::sort(verts.begin(), verts.end());
    verts.erase(std::unique(verts.begin(), verts.end()), verts.end());
    // Expects a point that is in `verts`, which holds for the ends of the noded pieces. As ids
    // follow the sorted order, comparing two ids compares the points in (x, y) order.
    auto vid = [&](IPt p) {
        return static_cast<std::uint32_t>(std::lower_bound(verts.begin(), verts.end(), p) - verts.begin());
    };
    // One copy's share of one noded fragment, turned so that `lo` is the smaller vertex id; `sign`
    // tells whether the curve runs from `lo` to `hi`.
    struct Item {
        std::uint32_t lo, hi, input, src;
        std::int32_t sign;
        double t_lo, t_hi;
    };
    std::vector<Item> items;
    items.reserve(uniq.size());
    // The piece's fraction along its distinct parent mapped onto a copy's own curve parameters (ends exactly).
    auto t_at = [](const Copy& c, double f) { return f == 0 ? c.ta : f == 1 ? c.tb : c.ta + (c.tb - c.ta) * f; };
    for (const NodeSeg& s : uniq) {
        std::uint32_t va = vid(s.a), vb = vid(s.b);
        for (std::uint32_t k = group_start[s.src]; k < group_start[s.src + 1]; ++k) {
            const Copy& c = copies[k];
            double ta = t_at(c, s.ta), tb = t_at(c, s.tb);
            if (va < vb) {
                items.push_back(Item{va, vb, c.input, c.src, c.sign, ta, tb});
            } else {
                // Ends, parameters and sign are swapped together; changing just some of them would
                // give the winding step the wrong direction.
                items.push_back(Item{vb, va, c.input, c.src, -c.sign, tb, ta});
            }
        }
    }
    uniq.clear();
    uniq.shrink_to_fit();
    copies.clear();
    copies.shrink_to_fit();
    // Ordering by input within an edge makes its deltas come out sorted by input, as the merge in
    // `WindingTable::add` requires.
    std::sort(items.begin(), items.end(), [](const Item& l, const Item& r) {
        if (l.lo != r.lo) return l.lo < r.lo;
        if (l.hi != r.hi) return l.hi < r.hi;
        if (l.input != r.input) return l.input < r.input;
        return l.src < r.src;
    });
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i;
        ArrEdge e;
        e.lo = items[i].lo;
        e.hi = items[i].hi;
        // The edge takes its curve and parameters from the first item, the one with the lowest
        // input and then the lowest source. The other items contribute winding steps alone.
        e.src = items[i].src;
        e.t_lo = items[i].t_lo;
        e.t_hi = items[i].t_hi;
        e.delta_off = static_cast<std::uint32_t>(d->deltas.size());
        while (j < items.size() && items[j].lo == e.lo && items[j].hi == e.hi) {
            std::uint32_t input = items[j].input;
            std::int32_t sum = 0;
            for (; j < items.size() && items[j].lo == e.lo && items[j].hi == e.hi && items[j].input == input; ++j)
                sum += items[j].sign;
            // Opposite runs of one input cancel. With signs +1 and -1 from input 0 and +1 from
            // input 1, the edge stores just (1, 1).
            if (sum != 0) d->deltas.emplace_back(input, sum);
        }
        e.delta_n = static_cast<std::uint32_t>(d->deltas.size()) - e.delta_off;
        // An edge without steps has the same windings on both sides and separates nothing, so it
        // is left out of the graph.
        if (e.delta_n > 0) d->edges.push_back(e);
        i = j;
    }
    items.clear();
    items.shrink_to_fit();

    // Sweep in (x, y) order. The status holds the edges crossing the sweep line bottom to top; the side below a new
    // edge is the side above the edge under it, and crossing the edge upwards adds its winding steps.
    std::vector<ArrEdge>& edges = d->edges;
    auto below = [&](std::uint32_t a, std::uint32_t b) {
        return a != b && sweep_detail::segment_below(verts[edges[a].lo], verts[edges[a].hi], verts[edges[b].lo],
                                                     verts[edges[b].hi]);
    };
    std::vector<std::uint32_t> by_lo(edges.size()), by_hi(edges.size());
    for (std::uint32_t i = 0; i < edges.size(); ++i) by_lo[i] = by_hi[i] = i;
    // Edges leaving one vertex are ordered bottom to top. Each is then inserted after the one
    // beneath it, whose `w_left` it needs.
    std::sort(by_lo.begin(), by_lo.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (edges[a].lo != edges[b].lo) return edges[a].lo < edges[b].lo;
        return sweep_detail::leaves_below(verts[edges[a].lo], verts[edges[a].hi], verts[edges[b].hi]);
    });
    std::sort(by_hi.begin(), by_hi.end(), [&](std::uint32_t a, std::uint32_t b) { return edges[a].hi < edges[b].hi; });
    std::set<std::uint32_t, decltype(below)> status(below);
    std::vector<std::set<std::uint32_t, decltype(below)>::iterator> where(edges.size());
    std::size_t i = 0, j = 0;
    while (i < by_lo.size()) {
        std::uint32_t v = edges[by_lo[i]].lo;
        // Edges ending at or before v go first, so new edges are compared with those still
        // reaching past v. Their `where` entries are set, since `lo` precedes `hi`, and set
        // iterators survive other inserts and erases.
        for (; j < by_hi.size() && edges[by_hi[j]].hi <= v; ++j) status.erase(where[by_hi[j]]);
        for (; i < by_lo.size() && edges[by_lo[i]].lo == v; ++i) {
            std::uint32_t e = by_lo[i];
            auto [it, fresh] = status.insert(e);
            // Insertion fails when neither of two edges counts as below the other; without a
            // strict order the windings could not be derived.
            if (!fresh) return std::unexpected("segments could not be ordered");
            where[e] = it;
            ArrEdge& edge = edges[e];
            // For a counter-clockwise square of input 0, the bottom edge has class 0 below and
            // {(0,1)} above. The top edge runs backwards with step -1, so it takes {(0,1)} from
            // the bottom edge and returns to class 0 above.
            edge.w_right = it == status.begin() ? 0 : edges[*std::prev(it)].w_left;
            edge.w_left = d->table.add(edge.w_right, std::span(d->deltas).subspan(edge.delta_off, edge.delta_n));
        }
    }

    sweep_detail::refine_vertices(*d, 2 * tol + 2 * accuracy);
    d->segs.reserve(edges.size());
    // Segments keep the order of `edges`, so a segment's position is also the edge id that
    // `contours_of_classes` accepts.
    for (const ArrEdge& e : edges) d->segs.push_back(ArrangementSegment{d->point(e.lo), d->point(e.hi), e.w_left, e.w_right});
    return SweepArrangement(std::move(d));
}

double SweepArrangement::accuracy() const { return d_->acc; }
std::span<const ArrangementSegment> SweepArrangement::segments() const { return d_->segs; }
std::size_t SweepArrangement::class_count() const { return d_->table.size(); }
WindingNumbers SweepArrangement::winding(std::uint32_t cls) const { return WindingNumbers{d_->table.get(cls)}; }

// The predicate runs once per winding class instead of once per edge, and the flags are then
// looked up by class id. They are `char` because `contours_of_classes` takes a contiguous span,
// which `vector<bool>` cannot supply.
std::vector<SweepContour> SweepArrangement::contours(
    const std::function<bool(const WindingNumbers&)>& select) const {
    std::vector<char> sel(d_->table.size());
    for (std::uint32_t c = 0; c < sel.size(); ++c) sel[c] = select(winding(c)) ? 1 : 0;
    return contours_of_classes(sel);
}

std::expected<std::vector<SweepContour>, std::string> sweep_boolean(const BezPath& a, const BezPath& b,
                                                                   SweepFillRule rule, PathOp op) {
    double far = 0;
    for (const BezPath* p : {&a, &b}) {
        for (const PathEl& el : p->elements()) {
            for (int k = 0; k < el.point_count(); ++k) {
                Point q = el.p[static_cast<std::size_t>(k)];
                // Checked before `far` is updated: an infinite coordinate would make the accuracy
                // infinite, and `build` would then report the accuracy instead of the path.
                if (!is_finite(q)) return std::unexpected("path has a coordinate that is not finite");
                far = std::max({far, std::abs(q.x), std::abs(q.y)});
            }
        }
    }
    // Up to a largest coordinate of about 7·10^7 the 1e-6 floor applies, which `build` rounds down
    // to 2^-20. Beyond that the step grows with the coordinates, keeping far / acc at 2^46 before
    // that rounding.
    double acc = std::max(far * 0x1p-46, 1e-6);
    // The indices 0 and 1 are the ones the selection below asks for with `inside`.
    SweepInput inputs[] = {{&a, 0}, {&b, 1}};
    auto arr = SweepArrangement::build(inputs, acc);
    if (!arr) return std::unexpected(arr.error());
    return arr->contours([&](const WindingNumbers& w) {
        bool ia = w.inside(0, rule), ib = w.inside(1, rule);
        switch (op) {
            case PathOp::Union: return ia || ib;
            case PathOp::Intersection: return ia && ib;
            case PathOp::Difference: return ia && !ib;
            case PathOp::Exclusion: return ia != ib;
        }
        // Reached when `op` holds none of the four listed values; no region is then selected and
        // the result is empty.
        return false;
    });
}

}  // namespace zelto
