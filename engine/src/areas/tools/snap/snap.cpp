// The search for the best snap offsets and the guides they show.
#include "zelto/engine/tools/snap.hpp"

#include <algorithm>
#include <cmath>

namespace zelto {
namespace {

// How far a feature may sit from a target and still count as lying on it. It absorbs the rounding
// left after an offset has been added.
constexpr double kOnLine = 1e-6;
// Bounds the ends of a guide, since a target's span may reach extremely far.
constexpr double kGuideClamp = 1'000'000;

// The targets that may lie within `reach` of `position`: all of them without a valid order, else the
// run of the order around it, a little wider than `reach` so rounding in the caller's test can't
// leave one out.
std::span<const std::uint32_t> near(const std::vector<SnapTarget>& targets, const std::vector<std::uint32_t>& order,
                                    double position, double reach) {
    // The slack grows with the size of the numbers, as rounding does: position 1000 with reach 8
    // gives about 1e-6. The tiny constant keeps it above zero when both are 0. Callers test the
    // distance again, so a few extra targets do no harm.
    const double slack = (std::abs(position) + reach) * 1e-9 + 1e-300;
    const double lo = position - reach - slack, hi = position + reach + slack;
    const auto first = std::lower_bound(order.begin(), order.end(), lo,
                                        [&](std::uint32_t i, double v) { return targets[i].position < v; });
    const auto last = std::upper_bound(first, order.end(), hi,
                                       [&](double v, std::uint32_t i) { return v < targets[i].position; });
    // A view into `order`, valid only while that vector is unchanged. The order must be complete
    // and sorted by position; callers check ordered() first, because an empty order gives an empty
    // run here.
    return {order.data() + (first - order.begin()), static_cast<std::size_t>(last - first)};
}

// Equal size is the whole test: tool_snap_context_index clears an order that would leave targets
// out. Positions changed after indexing go unnoticed, so the index has to be rebuilt then.
bool ordered(const std::vector<SnapTarget>& targets, const std::vector<std::uint32_t>& order) {
    return order.size() == targets.size();
}

// Nearest target to any feature within the tolerance; a tie goes to the earlier target, then the
// earlier feature, as a walk of every pair in that order would find.
void best_offset(const std::vector<SnapTarget>& targets, const std::vector<std::uint32_t>& order,
                 std::span<const SnapTarget> features, double tolerance, bool& found, double& best) {
    // `found` must be false on entry, because these start values mean nothing until a first pair
    // has been accepted.
    double best_abs = 0;
    std::size_t best_t = 0, best_f = 0;
    const auto consider = [&](std::size_t ti, std::size_t fi) {
        // Signed so that adding it to the feature puts the feature on the target: target 100 and
        // feature 97 give 3.
        const double d = targets[ti].position - features[fi].position;
        const double a = std::abs(d);
        // Written as a negation so that a NaN distance is rejected too.
        if (!(a <= tolerance)) return;
        // The indices are compared explicitly because the ordered walk below goes feature by
        // feature and by position, not in list order. With targets at 10 and 20, a feature at 15
        // and tolerance 5, both are 5 away and the target listed first wins.
        if (!found || a < best_abs || (a == best_abs && (ti < best_t || (ti == best_t && fi < best_f)))) {
            found = true;
            best = d;
            best_abs = a;
            best_t = ti;
            best_f = fi;
        }
    };
    if (!ordered(targets, order)) {
        for (std::size_t ti = 0; ti < targets.size(); ++ti)
            for (std::size_t fi = 0; fi < features.size(); ++fi) consider(ti, fi);
        return;
    }
    for (std::size_t fi = 0; fi < features.size(); ++fi) {
        // A NaN or infinite position would give the binary search meaningless bounds.
        if (!std::isfinite(features[fi].position)) continue;
        for (std::uint32_t ti : near(targets, order, features[fi].position, tolerance)) consider(ti, fi);
    }
}

// Applies the transform without its translation, as an offset needs; a position goes through
// apply() instead.
Point linear(const Affine& t, double x, double y) { return {t.a() * x + t.c() * y, t.b() * x + t.d() * y}; }

bool is_identity(const Affine& t) { return t == Affine::identity(); }

// Both ends are mapped separately, so a guide that is upright in a rotated frame comes out slanted
// on the page.
void guides_to_page(const Affine& frame, std::vector<SnapGuide>& guides) {
    if (is_identity(frame)) return;
    for (SnapGuide& g : guides) {
        const Point a = frame.apply({g.x0, g.y0});
        const Point b = frame.apply({g.x1, g.y1});
        g.x0 = a.x;
        g.y0 = a.y;
        g.x1 = b.x;
        g.y1 = b.y;
    }
}

// Left edge, centre and right edge, each carrying the box's vertical extent as its span. A box {0,
// 0, 100, 50} gives 0, 50 and 100, each spanning 0 to 50.
std::array<SnapTarget, 3> x_features(const SnapBox& b) {
    const double cx = (b[0] + b[2]) / 2;
    return {SnapTarget{b[0], b[1], b[3]}, SnapTarget{cx, b[1], b[3]}, SnapTarget{b[2], b[1], b[3]}};
}
std::array<SnapTarget, 3> y_features(const SnapBox& b) {
    const double cy = (b[1] + b[3]) / 2;
    return {SnapTarget{b[1], b[0], b[2]}, SnapTarget{cy, b[0], b[2]}, SnapTarget{b[3], b[0], b[2]}};
}

// The spacing offset to take along one axis: the first candidate within the tolerance, then any
// later one strictly nearer.
std::optional<double> spacing_offset(std::span<const SnapBox> boxes, const SnapBox& box, SnapAxis axis,
                                     double tolerance) {
    std::optional<double> w;
    for (const SpacingCandidate& c : tool_spacing_candidates(boxes, box, axis)) {
        const double a = std::abs(c.offset);
        if (a <= tolerance && (!w || a < std::abs(*w))) w = c.offset;
    }
    return w;
}

// Turns away NaN, infinite and negative tolerances; zero is allowed and matches only exact hits.
bool finite_tolerance(double tolerance) { return std::isfinite(tolerance) && tolerance >= 0; }

}  // namespace

std::vector<SnapGuide> tool_snap_alignment_guides(const SnapContext& ctx, std::span<const SnapTarget> xf,
                                                  std::span<const SnapTarget> yf) {
    std::vector<SnapGuide> out;
    // One guide per feature lying on targets: lo..hi over the feature and those targets.
    auto run = [&](std::span<const SnapTarget> features, const std::vector<SnapTarget>& targets,
                   const std::vector<std::uint32_t>& order, bool vertical) {
        for (const SnapTarget& f : features) {
            if (!std::isfinite(f.position)) continue;
            // Without a target on the line there is no guide, even though lo and hi already hold
            // the feature's own span.
            bool any = false;
            double lo = f.low, hi = f.high;
            const auto take = [&](const SnapTarget& t) {
                if (!(std::abs(t.position - f.position) <= kOnLine)) return;
                any = true;
                lo = std::fmin(lo, t.low);
                hi = std::fmax(hi, t.high);
            };
            if (ordered(targets, order))
                for (std::uint32_t i : near(targets, order, f.position, kOnLine)) take(targets[i]);
            else
                for (const SnapTarget& t : targets) take(t);
            if (!any) continue;
            lo = std::fmax(lo, -kGuideClamp);
            hi = std::fmin(hi, kGuideClamp);
            if (vertical) out.push_back(SnapGuide{f.position, lo, f.position, hi, std::nullopt, false});
            else out.push_back(SnapGuide{lo, f.position, hi, f.position, std::nullopt, false});
        }
    };
    run(xf, ctx.x_targets, ctx.x_order, true);
    run(yf, ctx.y_targets, ctx.y_order, false);
    return out;
}

SnapOffsets tool_snap_offsets(const SnapContext& ctx, std::span<const SnapTarget> xf, std::span<const SnapTarget> yf,
                              double tolerance) {
    SnapOffsets out;
    if (finite_tolerance(tolerance)) {
        best_offset(ctx.x_targets, ctx.x_order, xf, tolerance, out.found_x, out.dx);
        best_offset(ctx.y_targets, ctx.y_order, yf, tolerance, out.found_y, out.dy);
    }
    // Each feature moves by its own axis's offset, and its span by the other axis's, so guides
    // meet the snapped box. With dx 2 and dy -5, an x feature at 98 spanning 10 to 30 becomes 100
    // spanning 5 to 25. Guides are sought even when nothing snapped, as a feature may already lie
    // on a target.
    const double dx = out.found_x ? out.dx : 0, dy = out.found_y ? out.dy : 0;
    std::vector<SnapTarget> sx(xf.begin(), xf.end()), sy(yf.begin(), yf.end());
    for (SnapTarget& f : sx) f = {f.position + dx, f.low + dy, f.high + dy};
    for (SnapTarget& f : sy) f = {f.position + dy, f.low + dx, f.high + dx};
    out.guides = tool_snap_alignment_guides(ctx, sx, sy);
    return out;
}

// Takes the drag in page units, searches in the context's frame and returns a correction in page
// units that comes on top of dx and dy. Without moving bounds, with a drag that isn't finite or
// with a frame that can't be inverted, the correction stays at its defaults.
SnapCorrection tool_snap_box(const SnapContext& ctx, double dx, double dy, double tolerance) {
    SnapCorrection out;
    if (!ctx.moving_bounds || !std::isfinite(dx) || !std::isfinite(dy)) return out;
    const auto inv = ctx.frame.inverse();
    if (!inv) return out;
    const Point d = linear(*inv, dx, dy);
    const SnapBox& m = *ctx.moving_bounds;
    const SnapBox b{m[0] + d.x, m[1] + d.y, m[2] + d.x, m[3] + d.y};
    const auto xf = x_features(b);
    const auto yf = y_features(b);
    // Only the offsets are used from this result. Its guides are dropped, since spacing may still
    // change the offset, and are found anew for the final box.
    const SnapOffsets align = tool_snap_offsets(ctx, xf, yf, tolerance);
    double sx = align.found_x ? align.dx : 0, sy = align.found_y ? align.dy : 0;
    if (finite_tolerance(tolerance)) {
        // Spacing replaces alignment only when strictly nearer: alignment 3 against spacing -2
        // takes -2, while 3 against -3 keeps 3. Each axis decides for itself.
        if (auto w = spacing_offset(ctx.sibling_boxes, b, SnapAxis::X, tolerance))
            sx = align.found_x && std::abs(align.dx) <= std::abs(*w) ? align.dx : *w;
        if (auto w = spacing_offset(ctx.sibling_boxes, b, SnapAxis::Y, tolerance))
            sy = align.found_y && std::abs(align.dy) <= std::abs(*w) ? align.dy : *w;
    }
    const SnapBox moved{b[0] + sx, b[1] + sy, b[2] + sx, b[3] + sy};
    out.guides = tool_snap_alignment_guides(ctx, x_features(moved), y_features(moved));
    // Spacing guides depend on where the box ends up, not on which rule moved it, so an aligned
    // box that also sits at equal spacing shows both kinds.
    for (SnapAxis axis : {SnapAxis::X, SnapAxis::Y})
        for (SnapGuide& g : tool_spacing_guides(ctx.sibling_boxes, moved, axis)) out.guides.push_back(std::move(g));
    guides_to_page(ctx.frame, out.guides);
    out.delta = linear(ctx.frame, sx, sy);
    return out;
}

// The single-point form of tool_snap_box, without spacing. The point is a position, so it takes
// the full inverse, translation included, while the resulting offset takes only the linear part.
SnapCorrection tool_snap_point(const SnapContext& ctx, Point p, double tolerance) {
    SnapCorrection out;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return out;
    const auto inv = ctx.frame.inverse();
    if (!inv) return out;
    const Point q = inv->apply(p);
    // A point has no extent, so its span starts and ends at its own cross coordinate.
    const SnapTarget xf[1] = {{q.x, q.y, q.y}};
    const SnapTarget yf[1] = {{q.y, q.x, q.x}};
    SnapOffsets o = tool_snap_offsets(ctx, xf, yf, tolerance);
    out.guides = std::move(o.guides);
    guides_to_page(ctx.frame, out.guides);
    out.delta = linear(ctx.frame, o.found_x ? o.dx : 0, o.found_y ? o.dy : 0);
    return out;
}

// Input, offsets and guides all stay in the coordinates of the context's targets; unlike
// tool_snap_point, nothing is converted here.
SnapOffsets tool_snap_points(const SnapContext& ctx, std::span<const Point> points, double tolerance) {
    std::vector<SnapTarget> xf, yf;
    xf.reserve(points.size());
    yf.reserve(points.size());
    for (Point p : points) {
        // A point that is not finite has no place to snap from.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        // Both lists grow together, so index i means the same point in each; the marker loop below
        // relies on that.
        xf.push_back({p.x, p.y, p.y});
        yf.push_back({p.y, p.x, p.x});
    }
    SnapOffsets out = tool_snap_offsets(ctx, xf, yf, tolerance);
    if (ctx.snap_points.empty()) return out;
    const double dx = out.found_x ? out.dx : 0, dy = out.found_y ? out.dy : 0;
    for (std::size_t i = 0; i < xf.size(); ++i) {
        // Where the point lands after the snap. The context's snap points don't influence the
        // offset here; they only add markers where a landed point coincides with one.
        const Point s{xf[i].position + dx, yf[i].position + dy};
        for (Point sp : ctx.snap_points) {
            if (!(std::hypot(sp.x - s.x, sp.y - s.y) <= kOnLine)) continue;
            // A guide of zero length marks a point. The check below keeps two points that land on
            // the same spot from adding it twice.
            const SnapGuide g{s.x, s.y, s.x, s.y, std::nullopt, false};
            const bool seen = std::any_of(out.guides.begin(), out.guides.end(), [&](const SnapGuide& o) {
                return !o.label && !o.dashed && o.x0 == g.x0 && o.y0 == g.y0 && o.x1 == g.x1 && o.y1 == g.y1;
            });
            if (!seen) out.guides.push_back(g);
            break;
        }
    }
    return out;
}

}  // namespace zelto
