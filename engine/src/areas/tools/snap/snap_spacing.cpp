// Equal spacing between neighbours: where the moved box would sit at the spacing of its nearest
// neighbours, and the labelled guides of the gaps when it does.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "zelto/engine/tools/snap.hpp"

namespace zelto {
namespace {

// How close to a candidate the box must already be for its gap guides to show.
constexpr double kAtSpacing = 1e-6;

// A box seen along one axis: m0 to m1 on that axis, c0 to c1 across it. This lets one piece of
// code serve both axes.
struct Span {
    double m0 = 0, m1 = 0, c0 = 0, c1 = 0;
};

Span span_of(const SnapBox& b, SnapAxis axis) {
    return axis == SnapAxis::X ? Span{b[0], b[2], b[1], b[3]} : Span{b[1], b[3], b[0], b[2]};
}

// Middle of the stretch where the two cross ranges overlap: 0 to 10 and 4 to 20 overlap from 4 to
// 10, giving 7.
double mid(const Span& p, const Span& q) { return (std::fmin(p.c1, q.c1) + std::fmax(p.c0, q.c0)) / 2; }

}  // namespace

std::vector<SpacingCandidate> tool_spacing_candidates(std::span<const SnapBox> boxes, const SnapBox& box,
                                                      SnapAxis axis) {
    const Span s = span_of(box, axis);
    const double size = s.m1 - s.m0;
    const double centre = (s.m0 + s.m1) / 2;
    // The two nearest neighbours on each side, as a stable sort would order them (nearest first,
    // equal keys in list order), found in one pass.
    std::optional<Span> b0, b1, a0, a1;
    for (const SnapBox& sb : boxes) {
        const Span n = span_of(sb, axis);
        // Only boxes that overlap across the axis are neighbours; touching edges don't count.
        if (!(s.c1 > n.c0 && s.c0 < n.c1)) continue;
        // The centre decides the side, and an equal centre counts as after.
        if ((n.m0 + n.m1) / 2 < centre) {
            if (!b0 || n.m1 > b0->m1) {
                // The former nearest becomes the second nearest, so it must be saved before being
                // replaced.
                b1 = b0;
                b0 = n;
            } else if (!b1 || n.m1 > b1->m1) {
                b1 = n;
            }
        } else {
            if (!a0 || n.m0 < a0->m0) {
                a1 = a0;
                a0 = n;
            } else if (!a1 || n.m0 < a1->m0) {
                a1 = n;
            }
        }
    }
    std::vector<SpacingCandidate> out;
    auto add = [&](double t, SnapGap g0, SnapGap g1) {
        const double offset = t - s.m0;
        if (std::isfinite(offset)) out.push_back(SpacingCandidate{offset, {g0, g1}});
    };
    // Centres the box between its neighbours if there is room to spare. Neighbours ending at 100
    // and starting at 200 with size 40 give t = 130 and two gaps of 30.
    if (b0 && a0 && size < a0->m0 - b0->m1) {
        const double t = (b0->m1 + a0->m0 - size) / 2;
        add(t, {b0->m1, t, mid(s, *b0)}, {t + size, a0->m0, mid(s, *a0)});
    }
    if (b0 && b1) {
        // Repeats the gap between the two boxes before: 0 to 40 and 60 to 100 have a gap of 20, so
        // the box would start at 120. Touching or overlapping neighbours have no gap to repeat.
        const double g = b0->m0 - b1->m1;
        if (g > 0) {
            const double t = b0->m1 + g;
            add(t, {b1->m1, b0->m0, mid(*b0, *b1)}, {b0->m1, t, mid(s, *b0)});
        }
    }
    if (a0 && a1) {
        const double g = a1->m0 - a0->m1;
        if (g > 0) {
            // The mirror case, where the size is also subtracted because t is the box's start:
            // neighbours at 200 to 240 and from 260, with size 40, give 140.
            const double t = a0->m0 - g - size;
            add(t, {t + size, a0->m0, mid(s, *a0)}, {a0->m1, a1->m0, mid(*a0, *a1)});
        }
    }
    return out;
}

std::string tool_spacing_label(double length) {
    const double v = std::round(length * 100) / 100;
    // Whole numbers print without decimals, so 30.001 becomes "30" and 12.5 stays "12.5". The
    // limit keeps the cast within the integer's range.
    if (v == std::trunc(v) && std::abs(v) < 1e15) return fmt::format("{}", static_cast<long long>(v));
    return fmt::format("{}", v);
}

std::vector<SnapGuide> tool_spacing_guides(std::span<const SnapBox> boxes, const SnapBox& box, SnapAxis axis) {
    std::vector<SnapGuide> out;
    for (const SpacingCandidate& c : tool_spacing_candidates(boxes, box, axis)) {
        if (!(std::abs(c.offset) < kAtSpacing)) continue;
        for (const SnapGap& gap : c.gaps) {
            SnapGuide g;
            g.label = tool_spacing_label(std::abs(gap.end - gap.start));
            if (axis == SnapAxis::X) g = SnapGuide{gap.start, gap.cross, gap.end, gap.cross, g.label, false};
            else g = SnapGuide{gap.cross, gap.start, gap.cross, gap.end, g.label, false};
            // Two candidates can share a gap, such as the one beside the box in an evenly spaced
            // row; it is listed once if label and ends compare equal.
            const bool seen = std::any_of(out.begin(), out.end(), [&](const SnapGuide& o) {
                return !o.dashed && o.label == g.label && o.x0 == g.x0 && o.y0 == g.y0 && o.x1 == g.x1 && o.y1 == g.y1;
            });
            if (!seen) out.push_back(std::move(g));
        }
    }
    return out;
}

}  // namespace zelto
