/*
 * Turns layers and ruler guides into coordinates of the snap frame. Both functions take an affine
 * into that frame; node_box_in_frame() applies it after the layer's world transform, while
 * guide_snap_targets() applies it directly to guide offsets in the owner's space. Non-finite
 * results are dropped rather than passed on.
 */
#include "snap_inputs.hpp"

#include <cmath>

#include "zelto/curves/shapes.hpp"
#include "zelto/doc/tree_query.hpp"

namespace zelto::snap_detail {
namespace {

// Rotations leave tiny remainders where an exact zero is meant, so coefficients below this count
// as zero.
constexpr double kZeroCoefficient = 1e-7;
constexpr double kGuideReach = 10'000'000;

const std::vector<Guide>* guides_of(const Node& n) {
    if (const auto* p = n.as<PageKind>()) return &p->guides;
    return &n.guides();
}

}  // namespace

std::optional<std::array<double, 4>> node_box_in_frame(const Document& doc, const Affine& affine, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    const Affine m = affine * doc_node_world_transform(doc, id);
    const Rect box = geom_affine_rect_bbox(m, Rect{0, 0, n->width, n->height});
    if (!box.is_finite()) return std::nullopt;
    return std::array<double, 4>{box.x0, box.y0, box.x1, box.y1};
}

void guide_snap_targets(const Document& doc, NodeId owner, const Affine& t,
                             const std::optional<std::array<double, 4>>& bounds, SnapContext& ctx) {
    const Node* n = doc_node(doc, owner);
    if (!n) return;
    const std::vector<Guide>* guides = guides_of(*n);
    if (!guides || guides->empty()) return;
    auto zero = [](double v) { return std::abs(v) < kZeroCoefficient; };
    // A target on x is a vertical line, so its span comes from the y values of the bounds, and the
    // other way round for y.
    const SnapTarget x_span = bounds ? SnapTarget{0, (*bounds)[1], (*bounds)[3]} : SnapTarget{0, -kGuideReach, kGuideReach};
    const SnapTarget y_span = bounds ? SnapTarget{0, (*bounds)[0], (*bounds)[2]} : SnapTarget{0, -kGuideReach, kGuideReach};
    auto add_x = [&](double pos) {
        if (std::isfinite(pos)) ctx.x_targets.push_back({pos, x_span.low, x_span.high});
    };
    auto add_y = [&](double pos) {
        if (std::isfinite(pos)) ctx.y_targets.push_back({pos, y_span.low, y_span.high});
    };
    for (const Guide& g : *guides) {
        const double k = g.offset;
        if (g.vertical) {
            // A vertical guide at k maps to x = a*k + c*y + e, which is constant only when c is
            // zero: k = 50, a = 2 and e = 10 give a target at 110. After a quarter turn d is zero
            // instead, and the guide becomes a y target.
            if (zero(t.c())) add_x(t.a() * k + t.e());
            else if (zero(t.d())) add_y(t.b() * k + t.f());
        } else {
            if (zero(t.b())) add_y(t.d() * k + t.f());
            else if (zero(t.a())) add_x(t.c() * k + t.e());
        }
    }
}

}  // namespace zelto::snap_detail
