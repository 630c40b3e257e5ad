// Snap-rounding of straight pieces on the integer grid.
//
// Every crossing becomes a "hot pixel" at its rounded position; every piece that passes through a hot pixel (the
// half-open unit square around a grid point, ends of pieces included) is bent through its centre. A sweep then checks
// that no piece crosses another, touches another's interior or overlaps it; in the rare case rounding made one, the
// pass repeats on the pieces it changed. The result is a planar graph on which all later predicates are exact.
// Candidate pairs and pixels come from a uniform grid of cells, crowded cells being split further.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "sweep_internal.hpp"

namespace zelto::sweep_detail {
namespace {

constexpr int kMaxRounds = 24;
constexpr std::int64_t kMargin = 2;
// Bound on candidate tests per round (pairs of pieces, pieces against pixels sharing a cell): pathological input
// (thousands of pieces through one spot) fails instead of running for minutes.
constexpr std::uint64_t kMaxCandidates = std::uint64_t{1} << 26;

// Uniform buckets over the pieces' bounding box; a piece is listed in every cell its (slightly widened) course
// touches, a point in the one cell that holds it.
class CellGrid {
public:
    explicit CellGrid(const std::vector<NodeSeg>& segs) {
        std::int64_t x0 = segs[0].a.x, y0 = segs[0].a.y, x1 = x0, y1 = y0;
        long double total = 0;
        for (const NodeSeg& s : segs) {
            for (IPt p : {s.a, s.b}) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            total += std::max(std::llabs(s.b.x - s.a.x), std::llabs(s.b.y - s.a.y));
        }
        std::int64_t extent = std::max<std::int64_t>({x1 - x0, y1 - y0, 1});
        auto avg = static_cast<std::int64_t>(total / static_cast<long double>(segs.size()));
        cell_ = std::max<std::int64_t>({1, avg, extent / 2048 + 1});
        gx0_ = x0 - 2 * kMargin;
        gy0_ = y0 - 2 * kMargin;
        nx_ = (x1 + 2 * kMargin - gx0_) / cell_ + 1;
        ny_ = (y1 + 2 * kMargin - gy0_) / cell_ + 1;
    }

    std::uint64_t point_key(IPt p) const { return key(col(p.x), row(p.y)); }

    template <class F>
    void for_cells(const NodeSeg& s, F&& f) const {
        std::int64_t xmin = std::min(s.a.x, s.b.x), xmax = std::max(s.a.x, s.b.x);
        std::int64_t ymin = std::min(s.a.y, s.b.y), ymax = std::max(s.a.y, s.b.y);
        std::int64_t c0 = col(xmin - kMargin), c1 = col(xmax + kMargin);
        if (s.a.x == s.b.x || c0 == c1) {
            std::int64_t r0 = row(ymin - kMargin), r1 = row(ymax + kMargin);
            for (std::int64_t c = c0; c <= c1; ++c)
                for (std::int64_t r = r0; r <= r1; ++r) f(key(c, r));
            return;
        }
        // Doubles are close enough here: the error is far below the margin added on each side.
        double slope = static_cast<double>(s.b.y - s.a.y) / static_cast<double>(s.b.x - s.a.x);
        auto y_at = [&](std::int64_t x) {
            x = std::clamp(x, xmin, xmax);
            return static_cast<double>(s.a.y) + slope * static_cast<double>(x - s.a.x);
        };
        for (std::int64_t c = c0; c <= c1; ++c) {
            std::int64_t u0 = std::max(gx0_ + c * cell_, xmin - kMargin);
            std::int64_t u1 = std::min(gx0_ + (c + 1) * cell_, xmax + kMargin);
            double ya = y_at(u0), yb = y_at(u1);
            auto lo = static_cast<std::int64_t>(std::min(ya, yb)) - kMargin - 1;
            auto hi = static_cast<std::int64_t>(std::max(ya, yb)) + kMargin + 1;
            std::int64_t r0 = row(std::max(lo, ymin - kMargin)), r1 = row(std::min(hi, ymax + kMargin));
            for (std::int64_t r = r0; r <= r1; ++r) f(key(c, r));
        }
    }

private:
    std::int64_t col(std::int64_t x) const { return std::clamp<std::int64_t>((x - gx0_) / cell_, 0, nx_ - 1); }
    std::int64_t row(std::int64_t y) const { return std::clamp<std::int64_t>((y - gy0_) / cell_, 0, ny_ - 1); }
    std::uint64_t key(std::int64_t c, std::int64_t r) const { return static_cast<std::uint64_t>(c * ny_ + r); }

    std::int64_t cell_ = 1, gx0_ = 0, gy0_ = 0, nx_ = 1, ny_ = 1;
};

// p lies on the line of a→b (checked by the caller) strictly between a and b.
bool strictly_inside(IPt p, IPt a, IPt b) { return dot3(a, b, p) > 0 && dot3(b, a, p) > 0; }

bool boxes_meet(const NodeSeg& s, const NodeSeg& t) {
    return std::max(s.a.x, s.b.x) >= std::min(t.a.x, t.b.x) && std::max(t.a.x, t.b.x) >= std::min(s.a.x, s.b.x) &&
           std::max(s.a.y, s.b.y) >= std::min(t.a.y, t.b.y) && std::max(t.a.y, t.b.y) >= std::min(s.a.y, s.b.y);
}

// Does the piece a→b meet the pixel of c, the half-open square [c − ½, c + ½)²? Pixels tile the plane, so a point
// belongs to exactly one of them, the one rounding (half up) gives. Doubled coordinates keep the test in integers:
// ends of pieces are then even and pixel sides odd, so a piece meets the closed square either through its inside or
// by passing exactly through one corner, which belongs to this pixel only when it is the lower-left one.
bool meets_pixel(IPt a, IPt b, IPt c) {
    IPt a2{2 * a.x, 2 * a.y}, b2{2 * b.x, 2 * b.y};
    std::int64_t cx = 2 * c.x, cy = 2 * c.y;
    if (std::max(a2.x, b2.x) < cx - 1 || std::min(a2.x, b2.x) > cx + 1) return false;
    if (std::max(a2.y, b2.y) < cy - 1 || std::min(a2.y, b2.y) > cy + 1) return false;
    int pos = 0, neg = 0, zero_at = -1, k = 0;
    for (IPt q : {IPt{cx - 1, cy - 1}, IPt{cx + 1, cy - 1}, IPt{cx + 1, cy + 1}, IPt{cx - 1, cy + 1}}) {
        int o = orient(a2, b2, q);
        pos += o > 0;
        neg += o < 0;
        if (o == 0) zero_at = k;
        ++k;
    }
    if (pos > 0 && neg > 0) return true;
    return zero_at == 0;
}

std::int64_t round_ld(long double v) { return static_cast<std::int64_t>(std::floor(v + 0.5L)); }

// The grid point nearest to where s and t cross (they cross properly), kept inside both boxes.
IPt crossing_point(const NodeSeg& s, const NodeSeg& t) {
    IPt d1{s.b.x - s.a.x, s.b.y - s.a.y}, d2{t.b.x - t.a.x, t.b.y - t.a.y};
    I128 den = I128(d1.x) * d2.y - I128(d1.y) * d2.x;
    I128 num = I128(t.a.x - s.a.x) * d2.y - I128(t.a.y - s.a.y) * d2.x;
    long double u = static_cast<long double>(num) / static_cast<long double>(den);
    IPt q{round_ld(static_cast<long double>(s.a.x) + static_cast<long double>(d1.x) * u),
          round_ld(static_cast<long double>(s.a.y) + static_cast<long double>(d1.y) * u)};
    std::int64_t lx = std::max(std::min(s.a.x, s.b.x), std::min(t.a.x, t.b.x));
    std::int64_t hx = std::min(std::max(s.a.x, s.b.x), std::max(t.a.x, t.b.x));
    std::int64_t ly = std::max(std::min(s.a.y, s.b.y), std::min(t.a.y, t.b.y));
    std::int64_t hy = std::min(std::max(s.a.y, s.b.y), std::max(t.a.y, t.b.y));
    if (lx <= hx) q.x = std::clamp(q.x, lx, hx);
    if (ly <= hy) q.y = std::clamp(q.y, ly, hy);
    return q;
}

struct PairCheck {
    bool defect = false;
    bool crosses = false;
    IPt at;
};

PairCheck check_pair(const NodeSeg& s, const NodeSeg& t) {
    PairCheck r;
    int o1 = orient(s.a, s.b, t.a), o2 = orient(s.a, s.b, t.b);
    int o3 = orient(t.a, t.b, s.a), o4 = orient(t.a, t.b, s.b);
    if (o1 * o2 < 0 && o3 * o4 < 0) {
        r.defect = r.crosses = true;
        r.at = crossing_point(s, t);
        return r;
    }
    r.defect = (o1 == 0 && strictly_inside(t.a, s.a, s.b)) || (o2 == 0 && strictly_inside(t.b, s.a, s.b)) ||
               (o3 == 0 && strictly_inside(s.a, t.a, t.b)) || (o4 == 0 && strictly_inside(s.b, t.a, t.b));
    return r;
}

using CellEntry = std::pair<std::uint64_t, std::uint32_t>;

struct Box {
    std::int64_t x0, y0, x1, y1;  // closed
};

bool meets_box(IPt a, IPt b, const Box& r) {
    if (std::max(a.x, b.x) < r.x0 || std::min(a.x, b.x) > r.x1) return false;
    if (std::max(a.y, b.y) < r.y0 || std::min(a.y, b.y) > r.y1) return false;
    int pos = 0, neg = 0;
    for (IPt q : {IPt{r.x0, r.y0}, IPt{r.x1, r.y0}, IPt{r.x1, r.y1}, IPt{r.x0, r.y1}}) {
        int o = orient(a, b, q);
        pos += o > 0;
        neg += o < 0;
    }
    return pos < 4 && neg < 4;
}

// The box around the listed hot pixels (at least one).
Box box_of(const std::vector<IPt>& hot, const std::vector<std::uint32_t>& idx) {
    Box b{hot[idx[0]].x, hot[idx[0]].y, hot[idx[0]].x, hot[idx[0]].y};
    for (std::uint32_t p : idx) {
        b.x0 = std::min(b.x0, hot[p].x);
        b.y0 = std::min(b.y0, hot[p].y);
        b.x1 = std::max(b.x1, hot[p].x);
        b.y1 = std::max(b.y1, hot[p].y);
    }
    return b;
}

// Tests the pieces of one cell against its hot pixels. While both lists are long the pixels are split into
// quarters around the middle of their box and each quarter takes only the pieces passing near it, so a crowded
// spot costs about what it holds rather than its square. False when the work bound is exceeded.
bool match_pixels(const std::vector<NodeSeg>& segs, const std::vector<IPt>& hot, const std::vector<std::uint32_t>& sidx,
                  const std::vector<std::uint32_t>& pidx, int depth,
                  std::vector<std::pair<std::uint32_t, IPt>>& hits, std::uint64_t& candidates) {
    const Box bb = box_of(hot, pidx);
    bool point = bb.x0 == bb.x1 && bb.y0 == bb.y1;
    if (sidx.size() * pidx.size() <= 1024 || depth >= 64 || point) {
        candidates += std::uint64_t{sidx.size()} * pidx.size();
        if (candidates > kMaxCandidates) return false;
        for (std::uint32_t si : sidx) {
            const NodeSeg& s = segs[si];
            for (std::uint32_t p : pidx) {
                IPt c = hot[p];
                if (c != s.a && c != s.b && meets_pixel(s.a, s.b, c)) hits.emplace_back(si, c);
            }
        }
        return true;
    }
    std::int64_t mx = bb.x0 + (bb.x1 - bb.x0) / 2, my = bb.y0 + (bb.y1 - bb.y0) / 2;
    std::vector<std::uint32_t> sub_p, sub_s;
    for (int q = 0; q < 4; ++q) {
        sub_p.clear();
        for (std::uint32_t p : pidx)
            if ((hot[p].x > mx) == ((q & 1) != 0) && (hot[p].y > my) == ((q & 2) != 0)) sub_p.push_back(p);
        if (sub_p.empty()) continue;
        const Box qb = box_of(hot, sub_p);
        Box near{qb.x0 - 1, qb.y0 - 1, qb.x1 + 1, qb.y1 + 1};
        sub_s.clear();
        for (std::uint32_t si : sidx)
            if (meets_box(segs[si].a, segs[si].b, near)) sub_s.push_back(si);
        if (sub_s.empty()) continue;
        if (!match_pixels(segs, hot, sub_s, sub_p, depth + 1, hits, candidates)) return false;
    }
    return true;
}

// Do any two pieces meet other than at shared ends (identical pieces aside)? A sweep that only tests neighbours
// in the status finds the leftmost such meeting if there is one, however crowded the pieces are.
bool any_defect(const std::vector<NodeSeg>& segs) {
    struct Span {
        IPt lo, hi;
    };
    std::vector<Span> sp;
    sp.reserve(segs.size());
    for (const NodeSeg& s : segs) sp.push_back(s.a < s.b ? Span{s.a, s.b} : Span{s.b, s.a});
    std::vector<std::uint32_t> by_lo(segs.size()), by_hi(segs.size());
    for (std::uint32_t i = 0; i < segs.size(); ++i) by_lo[i] = by_hi[i] = i;
    std::sort(by_lo.begin(), by_lo.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (sp[a].lo != sp[b].lo) return sp[a].lo < sp[b].lo;
        return leaves_below(sp[a].lo, sp[a].hi, sp[b].hi);
    });
    std::sort(by_hi.begin(), by_hi.end(), [&](std::uint32_t a, std::uint32_t b) { return sp[a].hi < sp[b].hi; });
    auto below = [&](std::uint32_t a, std::uint32_t b) {
        return a != b && segment_below(sp[a].lo, sp[a].hi, sp[b].lo, sp[b].hi);
    };
    auto meet = [&](std::uint32_t a, std::uint32_t b) {
        if (sp[a].lo == sp[b].lo && sp[a].hi == sp[b].hi) return false;
        return check_pair(segs[a], segs[b]).defect;
    };
    std::set<std::uint32_t, decltype(below)> status(below);
    std::vector<std::set<std::uint32_t, decltype(below)>::iterator> where(segs.size(), status.end());
    std::size_t i = 0, j = 0;
    while (i < by_lo.size() || j < by_hi.size()) {
        bool removing = i == by_lo.size() || (j < by_hi.size() && !(sp[by_lo[i]].lo < sp[by_hi[j]].hi));
        if (removing) {
            std::uint32_t e = by_hi[j++];
            auto it = where[e];
            if (it == status.end() || *it != e) continue;  // an identical piece was in its place
            if (it != status.begin() && std::next(it) != status.end() && meet(*std::prev(it), *std::next(it)))
                return true;
            status.erase(it);
            where[e] = status.end();
            continue;
        }
        std::uint32_t e = by_lo[i++];
        auto [it, fresh] = status.insert(e);
        if (!fresh) {
            if (sp[*it].lo == sp[e].lo && sp[*it].hi == sp[e].hi) continue;
            return true;  // collinear overlap from a common start
        }
        where[e] = it;
        if (it != status.begin() && meet(*std::prev(it), e)) return true;
        if (std::next(it) != status.end() && meet(e, *std::next(it))) return true;
    }
    return false;
}

}  // namespace

bool node_segments(std::vector<NodeSeg>& segs) {
    std::erase_if(segs, [](const NodeSeg& s) { return s.a == s.b; });
    std::vector<char> dirty(segs.size(), 1);
    std::vector<CellEntry> seg_cells, pix_cells;
    std::vector<std::uint64_t> pairs;
    std::vector<std::pair<std::uint32_t, IPt>> hits;
    std::vector<IPt> hot;
    std::vector<std::uint32_t> sidx, pidx;
    for (int round = 0; round < kMaxRounds; ++round) {
        if (segs.empty()) return true;
        if (round > 0 && !any_defect(segs)) return true;
        CellGrid grid(segs);
        seg_cells.clear();
        for (std::uint32_t i = 0; i < segs.size(); ++i)
            grid.for_cells(segs[i], [&](std::uint64_t k) { seg_cells.emplace_back(k, i); });
        std::sort(seg_cells.begin(), seg_cells.end());

        pairs.clear();
        std::uint64_t candidates = 0;
        for (std::size_t g0 = 0; g0 < seg_cells.size();) {
            std::size_t g1 = g0;
            while (g1 < seg_cells.size() && seg_cells[g1].first == seg_cells[g0].first) ++g1;
            candidates += std::uint64_t{g1 - g0} * (g1 - g0);
            if (candidates > kMaxCandidates) return false;
            for (std::size_t i = g0; i < g1; ++i) {
                std::uint32_t a = seg_cells[i].second;
                for (std::size_t j = i + 1; j < g1; ++j) {
                    std::uint32_t b = seg_cells[j].second;
                    if ((dirty[a] || dirty[b]) && boxes_meet(segs[a], segs[b]))
                        pairs.push_back(std::uint64_t{std::min(a, b)} << 32 | std::max(a, b));
                }
            }
            g0 = g1;
        }
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

        hits.clear();
        hot.clear();
        for (std::uint64_t pr : pairs) {
            auto a = static_cast<std::uint32_t>(pr >> 32), b = static_cast<std::uint32_t>(pr & 0xffffffffu);
            PairCheck c = check_pair(segs[a], segs[b]);
            if (c.crosses) {
                hits.emplace_back(a, c.at);
                hits.emplace_back(b, c.at);
                hot.push_back(c.at);
            }
        }

        for (const NodeSeg& s : segs) {
            hot.push_back(s.a);
            hot.push_back(s.b);
        }
        std::sort(hot.begin(), hot.end());
        hot.erase(std::unique(hot.begin(), hot.end()), hot.end());
        pix_cells.clear();
        for (std::uint32_t i = 0; i < hot.size(); ++i) pix_cells.emplace_back(grid.point_key(hot[i]), i);
        std::sort(pix_cells.begin(), pix_cells.end());

        for (std::size_t i = 0, j = 0; i < seg_cells.size() && j < pix_cells.size();) {
            if (seg_cells[i].first < pix_cells[j].first) {
                ++i;
            } else if (pix_cells[j].first < seg_cells[i].first) {
                ++j;
            } else {
                std::uint64_t k = seg_cells[i].first;
                std::size_t j1 = j, i1 = i;
                while (j1 < pix_cells.size() && pix_cells[j1].first == k) ++j1;
                while (i1 < seg_cells.size() && seg_cells[i1].first == k) ++i1;
                sidx.clear();
                pidx.clear();
                for (; i < i1; ++i) sidx.push_back(seg_cells[i].second);
                for (std::size_t q = j; q < j1; ++q) pidx.push_back(pix_cells[q].second);
                if (!match_pixels(segs, hot, sidx, pidx, 0, hits, candidates)) return false;
                j = j1;
            }
        }
        if (round == 0 && hits.empty()) return true;

        std::sort(hits.begin(), hits.end(), [](const auto& l, const auto& r) {
            return l.first != r.first ? l.first < r.first : l.second < r.second;
        });
        std::vector<NodeSeg> next;
        std::vector<char> next_dirty;
        next.reserve(segs.size() + hits.size());
        std::vector<std::pair<I128, IPt>> cuts;
        std::size_t h = 0;
        for (std::uint32_t i = 0; i < segs.size(); ++i) {
            const NodeSeg& s = segs[i];
            cuts.clear();
            for (; h < hits.size() && hits[h].first == i; ++h) {
                IPt c = hits[h].second;
                if (c == s.a || c == s.b || (!cuts.empty() && cuts.back().second == c)) continue;
                cuts.emplace_back(dot3(s.a, s.b, c), c);
            }
            if (cuts.empty()) {
                next.push_back(s);
                next_dirty.push_back(0);
                continue;
            }
            std::sort(cuts.begin(), cuts.end(), [](const auto& l, const auto& r) {
                return l.first != r.first ? l.first < r.first : l.second < r.second;
            });
            auto len2 = static_cast<long double>(dot3(s.a, s.b, s.b));
            IPt from = s.a;
            double tfrom = s.ta;
            for (const auto& [d, c] : cuts) {
                if (c == from) continue;
                double f = std::clamp(static_cast<double>(static_cast<long double>(d) / len2), 0.0, 1.0);
                double tc = s.ta + (s.tb - s.ta) * f;
                next.push_back(NodeSeg{from, c, s.input, s.src, tfrom, tc});
                next_dirty.push_back(1);
                from = c;
                tfrom = tc;
            }
            if (from != s.b) {
                next.push_back(NodeSeg{from, s.b, s.input, s.src, tfrom, s.tb});
                next_dirty.push_back(1);
            }
        }
        segs = std::move(next);
        dirty = std::move(next_dirty);
    }
    return false;
}

}  // namespace zelto::sweep_detail
