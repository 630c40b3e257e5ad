/*
 * Turns a path of varying width into outlines to be filled. path_width_outline flattens the path,
 * samples each polyline together with its half-widths, may cut the samples into dashes, and hands
 * each piece to piece_outline. That makes one record per usable segment, offsets the two sides
 * separately and closes them with caps into one polygon, or emits two opposed loops for a closed
 * piece. Positions and half-widths travel as parallel arrays, so a step that adds a point must add
 * its widths too.
 */
#include "zelto/curves/width_outline.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <numbers>
#include <utility>
#include <vector>

#include "zelto/curves/dash.hpp"
#include "zelto/curves/polyline.hpp"

namespace zelto {
namespace {

// Shared by the polylines of one call; going over it makes the whole call return nullopt rather
// than a partial outline.
constexpr std::size_t kSampleBudget = 40000;
constexpr std::size_t kMaxDashes = 20000;

struct HalfWidths {
    double plus = 0;   // on the side of the normal (-dy, dx)
    double minus = 0;  // on the other side
};

// When closed is set, the last point must repeat the first: records are made from consecutive
// points only, so no segment would bridge the two.
struct Piece {
    std::vector<Point> pts;
    std::vector<HalfWidths> w;
    bool closed = false;
};

struct Record {
    Point a, b;
    HalfWidths wa, wb;
    Point d, n;
};

// Drops segments too short to give a direction, which also absorbs the doubled points cut_dashes
// can leave; the negated test rejects a NaN length as well.
std::optional<Record> make_record(Point a, Point b, HalfWidths wa, HalfWidths wb) {
    const double len = distance(a, b);
    if (!(len > 1e-9)) return std::nullopt;
    const Point d = (b - a) * (1 / len);
    return Record{a, b, wa, wb, d, {-d.y, d.x}};
}

double side(HalfWidths w, double sigma) { return sigma > 0 ? w.plus : w.minus; }

// Number of steps for an arc whose chords stay about 0.05 from the circle. Radius 10 over half a
// turn: acos(0.995) is about 0.1, so steps of 0.2 give 16. The result stays within 2 to 64, so
// callers looping from 1 to k - 1 add at least one point between the ends.
int arc_count(double angle, double radius) {
    const double alpha = std::acos(std::clamp(1 - 0.05 / radius, -1.0, 1.0));
    double k = std::ceil(std::abs(angle) / std::max(2 * alpha, 0.001));
    if (!(k >= 3)) k = 2;
    return static_cast<int>(std::min(k, 64.0));
}

// Walks one side in path order; sigma is 1 for the plus side and -1 for the minus side. Needs at
// least one record. An open piece gets its two end points outside the loop, while a closed one
// starts at i = 0 to join the last record to the first.
std::vector<Point> offset_side(const std::vector<Record>& recs, double sigma, bool closed, LineJoin join,
                               double miter_limit) {
    std::vector<Point> out;
    const std::size_t m = recs.size();
    if (!closed) out.push_back(recs[0].a + recs[0].n * (sigma * side(recs[0].wa, sigma)));
    for (std::size_t i = closed ? 0 : 1; i < m; ++i) {
        const Record& q = recs[(i + m - 1) % m];
        const Record& s = recs[i];
        const Point h = s.a;
        const double mw = side(q.wb, sigma);
        const double ow = side(s.wa, sigma);
        const Point first = q.b + q.n * (sigma * mw);
        out.push_back(first);
        const double cr = q.d.x * s.d.y - q.d.y * s.d.x;
        const double dt = dot(q.d, s.d);
        // Going straight on, the end of one record and the start of the next offset to the same
        // spot, so one point is enough.
        if (dt > 0 && std::abs(cr) < 1e-12) continue;
        const bool flat = std::abs(cr) < 1e-12;
        // Positive when the path turns towards this side. An exact reversal has no sign of its
        // own, so the plus side counts as inner and the minus side takes the join, turning by +pi
        // around the front of the tip.
        const double v = sigma * (flat ? 1.0 : cr);
        if (v >= 0) {
            out.push_back(h);  // inside of the turn: through the centre line, no loops
        } else {
            const double turn = flat ? std::numbers::pi : std::atan2(cr, dt);
            switch (join) {
                case LineJoin::Miter: {
                    const double dcos = std::cos(turn / 2);
                    const Point nsum = q.n + s.n;
                    const double nlen = length(nsum);
                    // 1 / dcos is the miter length ratio: a right-angle turn gives 1 / cos 45° =
                    // 1.41, so a limit of 1 leaves it out. Without the tip, the points before and
                    // after the switch form a bevel.
                    if (dcos > 1e-6 && miter_limit >= 1 / dcos && nlen > 1e-9)
                        out.push_back(h + nsum * (sigma * (mw + ow) / 2 / dcos / nlen));
                    break;
                }
                case LineJoin::Bevel: break;
                case LineJoin::Round: {
                    double rho = std::max(mw, ow);
                    if (std::isnan(mw)) rho = ow;
                    if (std::isnan(ow)) rho = mw;
                    if (rho > 0.05 && std::isfinite(turn)) {
                        const int k = arc_count(turn, rho);
                        const double a0 = std::atan2(first.y - h.y, first.x - h.x);
                        for (int j = 1; j < k; ++j) {
                            const double a = a0 + turn * j / k;
                            // The radius slides from mw to ow, so the arc meets both offset points
                            // even where the widths differ.
                            out.push_back(h + Point{std::cos(a), std::sin(a)} * (mw + (ow - mw) * j / k));
                        }
                    }
                    break;
                }
            }
        }
        out.push_back(h + s.n * (sigma * ow));
    }
    if (!closed) {
        const Record& l = recs[m - 1];
        out.push_back(l.b + l.n * (sigma * side(l.wb, sigma)));
    }
    return out;
}

// Adds only the points between the two side ends, which the caller supplies. d points out of the
// piece, a is the half-width on the side of n and b the one opposite. With a = 3 and b = 1 the end
// spans +3 to -1 along n, so the cap is centred at +1 with radius 2.
void push_cap(std::vector<Point>& out, Point e, Point d, double a, double b, LineCap cap) {
    const Point n{-d.y, d.x};
    const Point m = e + n * ((a - b) / 2);
    const double h = (a + b) / 2;
    switch (cap) {
        case LineCap::Round: {
            if (!(h > 0.05)) break;
            const int k = arc_count(std::numbers::pi, h);
            const double phi0 = std::atan2(n.y, n.x);
            for (int j = 1; j < k; ++j) {
                // The angle must decrease: n is d turned by +90°, so a quarter turn back passes
                // through d and the cap bulges outwards.
                const double ang = phi0 - std::numbers::pi * j / k;
                out.push_back(m + Point{std::cos(ang), std::sin(ang)} * h);
            }
            break;
        }
        case LineCap::Square:
            out.push_back(m + n * h + d * h);
            out.push_back(m - n * h + d * h);
            break;
        case LineCap::Butt: break;
    }
}

// Polygons go out reversed: the side lists run clockwise, and every outline we make runs
// counter-clockwise so that pieces and decorations add up under nonzero filling.
void push_polygon_reversed(BezPath& out, const std::vector<Point>& pts) {
    if (pts.empty()) return;
    out.move_to(pts.back());
    for (std::size_t i = pts.size() - 1; i-- > 0;) out.line_to(pts[i]);
    out.close_path();
}

struct Settings {
    LineCap cap_start, cap_end;
    LineJoin join;
    double miter_limit;
};

void piece_outline(BezPath& out, const Piece& piece, const Settings& st) {
    std::vector<Record> recs;
    const std::size_t count = std::min(piece.pts.size(), piece.w.size());
    for (std::size_t i = 0; i + 1 < count; ++i)
        if (auto r = make_record(piece.pts[i], piece.pts[i + 1], piece.w[i], piece.w[i + 1])) recs.push_back(*r);
    // Nothing here has a direction, so only a round start cap leaves a mark: a dot with the mean
    // of the two half-widths as radius.
    if (recs.empty()) {
        if (!piece.pts.empty() && !piece.w.empty() && st.cap_start == LineCap::Round) {
            const double g = (piece.w[0].plus + piece.w[0].minus) / 2;
            if (g > 0) out.append(stroke_circle_path(piece.pts[0], g, 0.05));
        }
        return;
    }
    std::vector<Point> plus = offset_side(recs, 1, piece.closed, st.join, st.miter_limit);
    std::vector<Point> minus = offset_side(recs, -1, piece.closed, st.join, st.miter_limit);
    if (piece.closed) {
        push_polygon_reversed(out, plus);
        // Reversed here and again in the push, the minus side keeps the path's direction while the
        // plus side runs against it. Whichever way the path turns, the inner loop opposes the
        // outer one and cancels it under nonzero filling, leaving a ring.
        std::reverse(minus.begin(), minus.end());
        push_polygon_reversed(out, minus);
        return;
    }
    std::vector<Point> poly = std::move(plus);
    const Record& last = recs.back();
    push_cap(poly, last.b, last.d, last.wb.plus, last.wb.minus, st.cap_end);
    poly.insert(poly.end(), minus.rbegin(), minus.rend());
    const Record& first = recs.front();
    // Seen backwards along the path the sides swap, so minus comes first; the cap then runs from
    // the start of the minus side to the start of the plus side.
    push_cap(poly, first.a, first.d * -1, first.wa.minus, first.wa.plus, st.cap_start);
    push_polygon_reversed(out, poly);
}

// Cuts the samples into dashes, the pattern starting afresh with a drawn dash.
std::vector<Piece> cut_dashes(const Piece& all, const std::vector<double>& pattern) {
    std::vector<Piece> dashes;
    const auto& p = all.pts;
    const auto& w = all.w;
    if (p.size() < 2) return dashes;
    std::size_t z = 0;
    bool drawing = true;
    // r is what remains of the current pattern entry and carries over from segment to segment. A
    // pattern of 3, 2 on a length of 10 draws 0 to 3 and 5 to 8.
    double r = pattern[0];
    Piece cur;
    cur.pts.push_back(p[0]);
    cur.w.push_back(w[0]);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const Point a = p[i], b = p[i + 1];
        const HalfWidths wa = w[i], wb = w[i + 1];
        const double l = distance(a, b);
        double u = 0;
        // Strict, so an entry ending exactly on a sample switches at the start of the next
        // segment, and one ending with the path starts no empty dash.
        while (l - u > r) {
            u += r;
            const double f = l > 0 ? u / l : 0;
            const Point x = a + (b - a) * f;
            const HalfWidths wx{wa.plus + f * (wb.plus - wa.plus), wa.minus + f * (wb.minus - wa.minus)};
            if (drawing) {
                cur.pts.push_back(x);
                cur.w.push_back(wx);
                dashes.push_back(std::move(cur));
                cur = Piece{};
                if (dashes.size() >= kMaxDashes) return dashes;
            } else {
                cur = Piece{};
                cur.pts.push_back(x);
                cur.w.push_back(wx);
            }
            z = (z + 1) % pattern.size();
            // Flips independently of z, so with an odd number of entries dashes and gaps trade
            // places on each pass through the pattern.
            drawing = !drawing;
            r = pattern[z];
        }
        r -= l - u;
        if (drawing) {
            cur.pts.push_back(b);
            cur.w.push_back(wb);
        }
    }
    if (drawing && !cur.pts.empty()) dashes.push_back(std::move(cur));
    return dashes;
}

}  // namespace

std::optional<BezPath> path_width_outline(const BezPath& path, double width, const StrokeProps& style,
                                          std::span<const WidthPoint> profile) {
    // No usable width is a valid empty result, unlike the nullopt returned when flattening fails
    // or the samples run out.
    if (!(width > 0) || !std::isfinite(width)) return BezPath{};
    std::vector<WidthPoint> stops = width_profile_clean(profile);
    // strong_order ranks NaN too, which keeps the comparison valid for sorting; stable sorting
    // keeps stops at equal t in their given order.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const WidthPoint& a, const WidthPoint& b) { return std::strong_order(a.t, b.t) < 0; });
    auto lines = geom_path_to_polylines(path);
    if (!lines) return std::nullopt;

    Settings st;
    st.cap_start = cap_style_line_cap(style.cap_start);
    st.cap_end = cap_style_line_cap(style.cap_end);
    st.join = style.join;
    // clamp would let NaN through, so it is replaced first.
    st.miter_limit = std::isnan(style.miter_limit) ? 1.0 : std::clamp(style.miter_limit, 1.0, 100.0);
    const auto pattern = path_dash_pattern(style.dashes);
    const double hw = width / 2;
    std::size_t budget = kSampleBudget;

    BezPath out;
    for (const Polyline& line : *lines) {
        const double len = line.length();
        if (!(len > 1e-9)) continue;
        // Resample at no more than a 128th of the length so that widths change smoothly.
        const double step = len / 128;
        std::vector<std::size_t> parts(line.points.size(), 0);
        std::size_t samples = 1;
        for (std::size_t i = 1; i < line.points.size(); ++i) {
            const double c = std::ceil((line.lengths[i] - line.lengths[i - 1]) / step);
            // Capped before the conversion to an integer. A capped part alone exceeds the budget
            // and fails below; zero-length or NaN parts count as 1.
            parts[i] = c >= 40000 ? 40000 : c >= 1 ? static_cast<std::size_t>(c) : 1;
            samples += parts[i];
            if (samples > budget) return std::nullopt;
        }
        Piece all;
        all.pts.reserve(samples);
        all.w.reserve(samples);
        auto add = [&](Point p, double s) {
            auto [left, right] = width_profile_at(stops, s / len);
            all.pts.push_back(p);
            // Plus comes first in HalfWidths and takes the right width: (-dy, dx) points right of
            // travel when y grows downwards.
            all.w.push_back({right * hw, left * hw});
        };
        add(line.points[0], 0);
        for (std::size_t i = 1; i < line.points.size(); ++i) {
            const Point a = line.points[i - 1], b = line.points[i];
            const double la = line.lengths[i - 1], lb = line.lengths[i];
            const std::size_t c = parts[i];
            for (std::size_t j = 1; j < c; ++j) {
                const double f = static_cast<double>(j) / static_cast<double>(c);
                add(lerp(a, b, f), la + (lb - la) * f);
            }
            add(b, lb);
        }
        budget -= samples;

        bool dashed = false;
        if (pattern) {
            double sum = 0;
            for (double v : *pattern) sum += v;
            // Estimates how many pattern entries fit the length; too many and the line is drawn
            // solid. A zero sum also fails this test, which keeps cut_dashes from looping forever.
            dashed = static_cast<double>(pattern->size()) * (len / sum) < static_cast<double>(kMaxDashes);
        }
        if (dashed) {
            for (const Piece& dash : cut_dashes(all, *pattern)) piece_outline(out, dash, st);
        } else {
            // Set only without dashes: the dashes of a closed line are open pieces with caps of
            // their own.
            all.closed = line.closed;
            piece_outline(out, all, st);
        }
    }
    return out;
}

}  // namespace zelto
