#include "zelto/curves/stroke_expand.hpp"
#include "zelto/curves/stroke_outside.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

#include "zelto/base/saturate.hpp"

namespace zelto {
namespace {

constexpr double kMinSeg = 1e-9;             // points closer than this are merged
// Work bounds: a huge width or tiny tolerance makes coarser, not endless, outlines.
constexpr std::size_t kMaxCurveSteps = 256;  // chords per curve element
constexpr std::size_t kFlattenBudget = 500'000;
constexpr std::size_t kArcBudget = 500'000;  // points of round joins and caps per outline
constexpr int kThinArcSteps = 2;
constexpr std::size_t kDashBudget = 1'000'000;
constexpr int kMaxArcSteps = 1024;

Point perp(Point d) { return {-d.y, d.x}; }  // the normal: to the right of travel on a y-down canvas
// Plain square roots: inputs are finite and far from overflow, and hypot is slow.
double len_of(Point v) { return std::sqrt(v.x * v.x + v.y * v.y); }
double dist(Point a, Point b) { return len_of(b - a); }

// A centre-line point; `corner` marks a vertex of the source path, where the stroke's join
// applies. Points inside a flattened curve are smooth and always get a round join.
struct CPt {
    Point p;
    bool corner = true;
};

struct Piece {
    std::vector<CPt> pts;
    bool closed = false;
    Point dir{1, 0};  // direction used when the piece has no length
};

// Segment i of a piece runs from its point i to point i + 1; only direction and length are kept.
struct Seg {
    Point d;
    double len;
};

struct Ctx {
    double hw;
    double tol;
    LineJoin join;
    double miter_limit;
    LineCap start_cap, end_cap;
    double arc_step;  // largest angle of one chord of a round join or cap
    std::size_t arc_budget = kArcBudget;
    bool outside_only = false;  // closed pieces give only their side to the right of travel
    BezPath* out;
    std::vector<Seg> segs;
    std::vector<Point> left, right;
};

// Chords for one curve: few enough for the distance tolerance on the centre line, and turning
// slowly enough that the offset lines between them stay within it too.
std::size_t curve_steps(const PathSeg& s, double tol, double hw) {
    double dist_steps = 1;
    if (s.kind == PathSegKind::Quad) {
        const double m = len_of(s.p[0] - s.p[1] * 2 + s.p[2]);
        dist_steps = std::sqrt(m / (4 * tol));
    } else if (s.kind == PathSegKind::Cubic) {
        const double m = std::max(len_of(s.p[0] - s.p[1] * 2 + s.p[2]), len_of(s.p[1] - s.p[2] * 2 + s.p[3]));
        dist_steps = std::sqrt(0.75 * m / tol);
    } else {
        return 1;
    }
    // The curve turns no more than its control polygon.
    double turn = 0;
    Point prev{};
    bool have = false;
    for (int i = 1; i < s.point_count(); ++i) {
        Point leg = s.p[i] - s.p[i - 1];
        if (!(len_of(leg) > kMinSeg)) continue;
        if (have) turn += std::abs(std::atan2(cross(prev, leg), dot(prev, leg)));
        prev = leg;
        have = true;
    }
    const double max_turn = std::min(0.5, std::sqrt(8 * tol / std::max(hw, 1e-12)));
    const double steps = std::ceil(std::max({dist_steps, turn / max_turn, 1.0}));
    if (!(steps < static_cast<double>(kMaxCurveSteps))) return kMaxCurveSteps;
    return saturating_cast<std::size_t>(steps);
}

struct Centre {
    std::vector<CPt> pts;
    bool closed = false;
    bool drawn = false;
};

void push_pt(std::vector<CPt>& pts, Point p, bool corner) {
    const Point d = pts.empty() ? Point{1, 0} : p - pts.back().p;
    if (!(d.x * d.x + d.y * d.y > kMinSeg * kMinSeg)) {
        pts.back().corner = pts.back().corner || corner;
        return;
    }
    pts.push_back({p, corner});
}

std::vector<Centre> flatten_centres(const BezPath& path, double tol, double hw) {
    // First pass: chord counts, thinned out evenly when the whole path would need too many.
    std::vector<std::size_t> steps;
    std::size_t total = 0;
    path.for_each_segment([&](const PathSeg& s) {
        if (s.kind == PathSegKind::Line) return;
        steps.push_back(curve_steps(s, tol, hw));
        total += steps.back();
    });
    if (total > kFlattenBudget) {
        const double k = static_cast<double>(kFlattenBudget) / static_cast<double>(total);
        for (auto& n : steps) n = std::max<std::size_t>(1, saturating_cast<std::size_t>(static_cast<double>(n) * k));
    }

    std::vector<Centre> out;
    Centre cur;
    bool open = false;
    Point start{}, last{};
    std::size_t curve_index = 0;
    auto flush = [&] {
        if (open && (cur.pts.size() >= 2 || cur.drawn)) out.push_back(std::move(cur));
        cur = Centre{};
        open = false;
    };
    auto ensure_open = [&] {
        if (open) return;
        cur = Centre{};
        cur.pts.push_back({last, true});
        start = last;
        open = true;
    };
    for (const PathEl& el : path) {
        switch (el.kind) {
            case PathElKind::MoveTo:
                flush();
                last = el.p[0];
                ensure_open();
                break;
            case PathElKind::LineTo:
                ensure_open();
                push_pt(cur.pts, el.p[0], true);
                cur.drawn = true;
                last = el.p[0];
                break;
            case PathElKind::QuadTo:
            case PathElKind::CubicTo: {
                ensure_open();
                const PathSeg s = el.kind == PathElKind::QuadTo ? PathSeg::quad(last, el.p[0], el.p[1])
                                                                : PathSeg::cubic(last, el.p[0], el.p[1], el.p[2]);
                const std::size_t n = steps.at(curve_index++);
                for (std::size_t i = 1; i < n; ++i)
                    push_pt(cur.pts, s.eval(static_cast<double>(i) / static_cast<double>(n)), false);
                push_pt(cur.pts, s.end(), true);
                cur.drawn = true;
                last = s.end();
                break;
            }
            case PathElKind::ClosePath:
                if (open) {
                    push_pt(cur.pts, start, true);
                    if (cur.pts.size() >= 2 && !(dist(cur.pts.back().p, cur.pts.front().p) > kMinSeg))
                        cur.pts.pop_back();
                    cur.pts.front().corner = true;
                    cur.closed = true;
                    // A closed subpath without length draws nothing.
                    if (cur.pts.size() < 2) cur.drawn = false;
                    flush();
                }
                last = start;
                break;
        }
    }
    flush();
    return out;
}

// ---- contour emission -------------------------------------------------------------------

void emit_polygon(BezPath& out, std::span<const Point> pts) {
    if (pts.empty()) return;
    auto& els = out.elements_mut();
    if (els.capacity() < els.size() + pts.size() + 2)
        els.reserve(std::max(2 * els.capacity(), els.size() + pts.size() + 2));
    out.move_to(pts[0]);
    Point prev = pts[0];
    for (std::size_t i = 1; i < pts.size(); ++i) {
        if (pts[i] == prev) continue;
        out.line_to(pts[i]);
        prev = pts[i];
    }
    out.close_path();
}

int arc_steps(const Ctx& c, double angle) {
    // A width so large against the tolerance that the chord angle rounds to 0 takes the most chords.
    const double a = std::abs(angle);
    const double k = !(a > 0) ? 0 : c.arc_step > 0 ? std::ceil(a / c.arc_step) : double(kMaxArcSteps);
    if (!(k >= 1)) return 1;
    const int steps = k > kMaxArcSteps ? kMaxArcSteps : saturating_cast<int>(k);
    return static_cast<std::size_t>(steps) > c.arc_budget ? std::min(steps, kThinArcSteps) : steps;
}

// Points strictly inside the arc around `centre` from centre + v, turning by `angle`.
void push_arc(Ctx& c, std::vector<Point>& out, Point centre, Point v, double angle) {
    const int k = arc_steps(c, angle);
    if (k < 2) return;
    c.arc_budget -= std::min<std::size_t>(c.arc_budget, static_cast<std::size_t>(k));
    const double cs = std::cos(angle / k), sn = std::sin(angle / k);
    for (int j = 1; j < k; ++j) {
        v = {v.x * cs - v.y * sn, v.x * sn + v.y * cs};
        out.push_back(centre + v);
    }
}

// Cap at end point e of a stroke travelling along d, from e - hw·n round to e + hw·n.
void push_cap(Ctx& c, std::vector<Point>& out, Point e, Point d, LineCap cap) {
    const Point n = perp(d);
    switch (cap) {
        case LineCap::Butt: break;
        case LineCap::Square:
            out.push_back(e + (d - n) * c.hw);
            out.push_back(e + (d + n) * c.hw);
            break;
        case LineCap::Round: push_arc(c, out, e, n * -c.hw, std::numbers::pi); break;
    }
}

// The join between segments q and s on side sigma (+1: the normal's side, -1: the other).
// Consecutive points of one side that lie on one offset line are left out: where the offset
// lines of q and s meet near the corner, their crossing alone stands for the corner.
void push_join(Ctx& c, std::vector<Point>& out, const Seg& q, const Seg& s, Point h, double sigma,
               bool corner) {
    const Point qn = perp(q.d), sn = perp(s.d);
    const Point qo = h + qn * (sigma * c.hw);
    const Point so = h + sn * (sigma * c.hw);
    const double cr = cross(q.d, s.d);
    const double dt = dot(q.d, s.d);
    if (dt > 0 && std::abs(cr) < 1e-9) {
        out.push_back(qo);
        out.push_back(so);
        return;
    }
    const Point nsum = qn + sn;
    const double nden = 1 + dt;  // 1 + cos of the turn
    const Point crossing = h + nsum * (sigma * c.hw / (nden > 1e-300 ? nden : 1e-300));
    const double v = sigma * (std::abs(cr) < 1e-12 ? 1.0 : cr);
    if (v >= 0) {
        // Inside of the turn. Where the two offset lines cross within the first half of s and
        // the last half of q, use the crossing; otherwise pass through the centre line. Either
        // way the outline stays the sum of the segments' bands and so never cancels under
        // nonzero filling.
        const double sin_t = std::abs(cr);
        const double tan_half = nden > 1e-12 ? sin_t / nden : INFINITY;
        const double reach = c.hw * std::max(tan_half, sin_t);
        if (reach <= 0.5 * std::min(q.len, s.len)) {
            out.push_back(crossing);
        } else {
            out.push_back(qo);
            out.push_back(h);
            out.push_back(so);
        }
        return;
    }
    const double cos_half = std::sqrt(std::max(0.0, nden / 2));
    LineJoin join = c.join;
    if (!corner) {
        // A smooth point inside a flattened curve: the crossing is within the tolerance of the
        // round offset when the turn is small, which the flattening makes it.
        join = c.hw * (1 / std::max(cos_half, 1e-300) - 1) <= c.tol ? LineJoin::Miter : LineJoin::Round;
    } else if (join == LineJoin::Miter && !(cos_half > 1e-9 && 1 / cos_half <= c.miter_limit)) {
        join = LineJoin::Bevel;
    }
    switch (join) {
        case LineJoin::Miter: out.push_back(crossing); break;
        case LineJoin::Bevel:
            out.push_back(qo);
            out.push_back(so);
            break;
        case LineJoin::Round:
            out.push_back(qo);
            push_arc(c, out, h, qo - h, std::atan2(cr, dt));
            out.push_back(so);
            break;
    }
}

void offset_side(Ctx& c, std::vector<Point>& out, std::span<const CPt> pts, bool closed, double sigma) {
    out.clear();
    const auto& segs = c.segs;
    const std::size_t m = segs.size();
    // The left side of an open piece grows into the whole contour: room for both sides.
    out.reserve(3 * pts.size() + 16);
    if (!closed) out.push_back(pts[0].p + perp(segs[0].d) * (sigma * c.hw));
    for (std::size_t i = closed ? 0 : 1; i < m; ++i) {
        const Seg& q = segs[(i + m - 1) % m];
        push_join(c, out, q, segs[i], pts[i].p, sigma, pts[i].corner);
    }
    if (!closed) out.push_back(pts[m].p + perp(segs[m - 1].d) * (sigma * c.hw));
}

void stroke_dot(Ctx& c, Point p, Point d) {
    if (c.start_cap == LineCap::Round) {
        c.out->append(stroke_circle_path(p, c.hw, c.tol));
    } else if (c.start_cap == LineCap::Square) {
        const Point n = perp(d);
        const Point q[4] = {p - (d + n) * c.hw, p + (d - n) * c.hw, p + (d + n) * c.hw, p + (n - d) * c.hw};
        emit_polygon(*c.out, q);
    }
}

void stroke_piece(Ctx& c, std::span<const CPt> pts, bool closed, Point dir);
void stroke_piece(Ctx& c, const Piece& piece) { stroke_piece(c, piece.pts, piece.closed, piece.dir); }

void stroke_piece(Ctx& c, std::span<const CPt> pts, bool closed, Point dir) {
    c.segs.clear();
    c.segs.reserve(pts.size());
    const std::size_t np = pts.size();
    const std::size_t nseg = closed ? np : np - 1;
    for (std::size_t i = 0; i < nseg; ++i) {
        const Point a = pts[i].p, b = pts[(i + 1) % np].p;
        const double len = dist(a, b);
        if (!(len > 0)) continue;  // callers merge near points; an exact repeat can't make a direction
        c.segs.push_back({(b - a) * (1 / len), len});
    }
    if (c.segs.empty()) {
        if (!closed && !pts.empty()) stroke_dot(c, pts[0].p, dir);
        return;
    }
    if (c.segs.size() != nseg) {
        // Exact repeats were skipped: rebuild the point list so that vertices line up again.
        Piece clean;
        clean.closed = closed;
        clean.dir = dir;
        for (const CPt& p : pts)
            if (clean.pts.empty() || !(clean.pts.back().p == p.p)) clean.pts.push_back(p);
        if (clean.closed && clean.pts.size() > 1 && clean.pts.back().p == clean.pts.front().p) clean.pts.pop_back();
        if (clean.pts.size() < 2 || (clean.closed && clean.pts.size() < 2)) return;
        stroke_piece(c, clean);
        return;
    }
    if (closed) {
        offset_side(c, c.left, pts, true, -1);
        emit_polygon(*c.out, c.left);
        if (c.outside_only) return;
        offset_side(c, c.right, pts, true, 1);
        std::reverse(c.right.begin(), c.right.end());
        emit_polygon(*c.out, c.right);
        return;
    }
    offset_side(c, c.left, pts, false, -1);
    offset_side(c, c.right, pts, false, 1);
    auto& out = c.left;  // the contour: left side, end cap, right side back, start cap
    push_cap(c, out, pts.back().p, c.segs.back().d, c.end_cap);
    out.insert(out.end(), c.right.rbegin(), c.right.rend());
    push_cap(c, out, pts.front().p, c.segs.front().d * -1, c.start_cap);
    emit_polygon(*c.out, out);
}

// ---- dashes -------------------------------------------------------------------------------

std::vector<double> normalize_pattern(const std::vector<double>& dashes) {
    std::vector<double> p;
    double sum = 0;
    for (double v : dashes) {
        if (!(v >= 0) || !std::isfinite(v)) return {};
        p.push_back(v);
        sum += v;
    }
    if (!(sum > 0) || !std::isfinite(sum)) return {};
    if (p.size() % 2 == 1) {
        const std::size_t n = p.size();
        for (std::size_t i = 0; i < n; ++i) p.push_back(p[i]);
    }
    return p;
}

double polyline_length(const Centre& ce) {
    double l = 0;
    for (std::size_t i = 1; i < ce.pts.size(); ++i) l += dist(ce.pts[i - 1].p, ce.pts[i].p);
    if (ce.closed && ce.pts.size() > 1) l += dist(ce.pts.back().p, ce.pts.front().p);
    return l;
}

class Dasher {
public:
    Dasher(const std::vector<double>& pattern, double offset) : pat_(pattern) {
        for (double v : pat_) sum_ += v;
        double off = std::isfinite(offset) ? std::fmod(offset, sum_) : 0.0;
        if (off < 0) off += sum_;
        start_z_ = 0;
        for (std::size_t guard = 0; guard < 2 * pat_.size() && off > 0 && off >= pat_[start_z_]; ++guard) {
            off -= pat_[start_z_];
            start_z_ = (start_z_ + 1) % pat_.size();
        }
        start_r_ = std::max(0.0, pat_[start_z_] - off);
    }

    double sum() const { return sum_; }
    std::size_t count() const { return pat_.size(); }

    // Cuts one centre line into dashes, handing each to `emit`.
    template <class F>
    void run(const Centre& ce, F&& emit) {
        std::vector<CPt>& q = buf_;
        q.assign(ce.pts.begin(), ce.pts.end());
        if (ce.closed) q.push_back({ce.pts.front().p, true});
        std::size_t z = start_z_;
        double r = start_r_;
        bool on = z % 2 == 0;
        const bool starts_on = on;
        Piece& piece = piece_;
        piece.pts.clear();
        piece.dir = {1, 0};
        Piece first;
        bool first_done = false;
        bool cut = false;
        auto finish = [&](const Piece& p) {
            if (ce.closed && starts_on && !first_done) {
                first = p;
                first_done = true;
            } else {
                emit(p);
            }
        };
        if (on) piece.pts.push_back(q[0]);
        for (std::size_t i = 0; i + 1 < q.size(); ++i) {
            const Point a = q[i].p, b = q[i + 1].p;
            const double l = dist(a, b);
            const Point d = l > 0 ? (b - a) * (1 / l) : Point{1, 0};
            double u = 0;
            while (l - u > r) {
                u += r;
                const Point x = lerp(a, b, l > 0 ? u / l : 0);
                cut = true;
                if (on) {
                    push_pt(piece.pts, x, false);
                    piece.dir = d;
                    finish(piece);
                    piece.pts.clear();
                } else {
                    piece.pts.clear();
                    piece.pts.push_back({x, false});
                    piece.dir = d;
                }
                z = (z + 1) % pat_.size();
                on = !on;
                r = pat_[z];
            }
            r -= l - u;
            if (on) {
                push_pt(piece.pts, q[i + 1].p, q[i + 1].corner);
                piece.dir = d;
            }
        }
        if (ce.closed && starts_on) {
            if (!cut) {
                // One dash covers the whole closed subpath: it stays a ring.
                Piece ring;
                ring.pts = ce.pts;
                ring.closed = true;
                emit(ring);
                return;
            }
            if (on) {
                // The last dash runs on through the start into the first one.
                Piece joined = std::move(piece);
                joined.pts.back().corner = true;
                for (std::size_t i = 1; i < first.pts.size(); ++i) joined.pts.push_back(first.pts[i]);
                if (joined.pts.size() == 1) joined.dir = first.dir;
                emit(joined);
                return;
            }
            if (first_done) emit(first);
            return;
        }
        if (on && !piece.pts.empty()) emit(piece);
    }

private:
    std::vector<double> pat_;
    std::vector<CPt> buf_;
    Piece piece_;
    double sum_ = 0;
    std::size_t start_z_ = 0;
    double start_r_ = 0;
};

}  // namespace

BezPath stroke_circle_path(Point center, double radius, double tolerance) {
    BezPath p;
    if (!(radius > 0) || !std::isfinite(radius) || !is_finite(center)) return p;
    const double tol = tolerance > 0 && std::isfinite(tolerance) ? tolerance : 0.05;
    int n = 4;
    double arm = 0.551915024494;
    if (!(radius / tol < 5099.959200326397)) {
        // A huge radius (or radius / tol overflowing to inf) takes the most segments.
        n = std::clamp(saturating_cast<int>(std::ceil(std::pow(1.1163 * radius / tol, 1.0 / 6.0))), 4, 1024);
        arm = 4.0 / 3.0 * std::tan(std::numbers::pi / (2 * n));
    }
    const double step = 2 * std::numbers::pi / n;
    p.move_to(center + Point{radius, 0});
    for (int i = 0; i < n; ++i) {
        const double a0 = step * i, a1 = step * (i + 1);
        const Point u0{std::cos(a0), std::sin(a0)}, u1{std::cos(a1), std::sin(a1)};
        const Point end = i + 1 == n ? center + Point{radius, 0} : center + u1 * radius;
        p.cubic_to(center + (u0 + perp(u0) * arm) * radius, center + (u1 - perp(u1) * arm) * radius, end);
    }
    p.close_path();
    return p;
}

namespace {

BezPath expand_path(const BezPath& path, const StrokeParams& params, bool outside_only) {
    BezPath out;
    if (!(params.width > 0) || !std::isfinite(params.width) || !path.is_finite()) return out;
    Ctx c;
    c.hw = params.width / 2;
    c.tol = params.tolerance > 0 && std::isfinite(params.tolerance) ? params.tolerance : 0.05;
    c.join = params.join;
    c.miter_limit = params.miter_limit;
    c.start_cap = params.start_cap;
    c.end_cap = params.end_cap;
    c.arc_step = c.hw > c.tol ? 2 * std::acos(1 - c.tol / c.hw) : std::numbers::pi;
    c.outside_only = outside_only;
    c.out = &out;

    const std::vector<Centre> centres = flatten_centres(path, c.tol, c.hw);
    const std::vector<double> pattern = outside_only ? std::vector<double>{} : normalize_pattern(params.dashes);
    std::size_t dash_budget = kDashBudget;
    std::optional<Dasher> dasher;
    if (!pattern.empty()) dasher.emplace(pattern, params.dash_offset);

    // Room for the whole outline up front: growing a large path by doubling costs more than
    // the expansion itself.
    auto cap_points = [&](LineCap cap) {
        return cap == LineCap::Round ? arc_steps(c, std::numbers::pi) : cap == LineCap::Square ? 2 : 0;
    };
    const double per_piece = 4.0 + cap_points(c.start_cap) + cap_points(c.end_cap);
    double reserve = 0;
    std::vector<double> expected_dashes(centres.size(), 0.0);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const Centre& ce = centres[i];
        reserve += 2.25 * static_cast<double>(ce.pts.size()) + per_piece + 4;
        if (!dasher) continue;
        expected_dashes[i] = polyline_length(ce) / dasher->sum() * static_cast<double>(dasher->count());
        if (expected_dashes[i] < static_cast<double>(kDashBudget)) reserve += expected_dashes[i] / 2 * per_piece;
    }
    out.elements_mut().reserve(saturating_cast<std::size_t>(std::min(reserve, 4e6)));
    for (std::size_t ci = 0; ci < centres.size(); ++ci) {
        const Centre& ce = centres[ci];
        if (ce.pts.size() == 1) {
            if (!ce.closed) stroke_dot(c, ce.pts[0].p, {1, 0});
            continue;
        }
        if (dasher) {
            const double expected = expected_dashes[ci];
            if (expected < static_cast<double>(dash_budget)) {
                dash_budget -= saturating_cast<std::size_t>(expected);
                dasher->run(ce, [&](const Piece& p) { stroke_piece(c, p); });
                continue;
            }
            // Too many dashes to be worth drawing one by one: the subpath is stroked solid.
        }
        stroke_piece(c, ce.pts, ce.closed, {1, 0});
    }
    return out;
}

}  // namespace

BezPath stroke_expand(const BezPath& path, const StrokeParams& params) { return expand_path(path, params, false); }

BezPath stroke_expand_outside(const BezPath& region, const StrokeParams& params) {
    return expand_path(region, params, true);
}

}  // namespace zelto
