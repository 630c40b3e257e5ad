/*
 * Answers geometry and structure questions for the canvas tools without changing the document.
 * Layer boxes and ruler guides are mapped into a caller's snap frame by an affine transform, and
 * whatever comes out non-finite is dropped, so later snapping compares only real numbers. The
 * insertion line is worked out in world coordinates instead, from the union of layer bounds. Only
 * the guide function writes to something passed in: it appends to the snap context and leaves the
 * targets already there.
 */
#include "areas/tools/tool_helpers.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

namespace {

constexpr double kGuideExtent = 10'000'000;

// A tolerance is needed because a rotation built from sines and cosines rarely gives exact zeros.
// NaN compares false, so a broken matrix counts as not parallel to an axis.
bool zeroish(double v) { return std::fabs(v) < 1e-7; }

}  // namespace

bool tool_keeps_children(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    // An id without a node skips this test and is still put to the component check.
    if (n && (n->is<GroupKind>() || n->is<BooleanOpKind>())) return true;
    return comp_is_locked_instance_layer(doc, id);
}

std::optional<LineSeg> tool_insert_line(const DocTab* tab, const std::vector<NodeId>& ids, bool vertical_flow,
                                        double gap) {
    // A gap of 20 gives 10, a gap of 4 gives 3 and a gap of 100 gives 24. Finiteness is tested
    // first because clamp would pass NaN through.
    const double b = std::isfinite(gap) ? std::clamp(gap * 0.5, 3.0, 24.0) : 3.0;
    if (!tab || ids.empty()) return std::nullopt;
    std::optional<Rect> u;
    for (NodeId id : ids) {
        auto box = doc_node_world_bounds(*tab->document, id);
        // Layers without bounds are skipped, and the first box found seeds the union, so no
        // artificial origin point widens it.
        if (!box) continue;
        if (!u) {
            u = *box;
            continue;
        }
        // fmin/fmax take the number when the other side is none.
        u->x0 = std::fmin(u->x0, box->x0);
        u->y0 = std::fmin(u->y0, box->y0);
        u->x1 = std::fmax(u->x1, box->x1);
        u->y1 = std::fmax(u->y1, box->y1);
    }
    if (!u) return std::nullopt;
    if (vertical_flow) return LineSeg{{u->x0, u->y0 - b}, {u->x1, u->y0 - b}};
    return LineSeg{{u->x0 - b, u->y0}, {u->x0 - b, u->y1}};
}

Json tool_guide_args_frame(NodeId owner, NodeId page, Json args) {
    // When the owner is the page, `args` is returned as it came.
    if (owner != page) args["frame"] = static_cast<std::uint64_t>(owner);
    return args;
}

std::optional<Rect> tool_node_box_in_frame(const Document& doc, const Affine& frame, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    // The right-hand transform applies first: layer to world, then world to the snap frame.
    const Affine m = frame * doc_node_world_transform(doc, id);
    const Point first = m.apply({0, 0});
    const std::array<Point, 3> rest{{{n->width, 0}, {n->width, n->height}, {0, n->height}}};
    // The box is seeded with the first mapped corner and grown by the other three. All four count,
    // since under a rotation any of them can be the extreme one.
    const Rect box = geom_bbox_fold_affine_points(m, rest, Rect{first.x, first.y, first.x, first.y});
    if (!std::isfinite(box.x0) || !std::isfinite(box.y0) || !std::isfinite(box.x1) || !std::isfinite(box.y1))
        return std::nullopt;
    return box;
}

void tool_guide_snap_targets(const Document& doc, NodeId owner, const Affine& frame, const std::optional<Rect>& bounds,
                             SnapContext& context) {
    const Node* n = doc_node(doc, owner);
    if (!n) return;
    const PageKind* page = n->as<PageKind>();
    // A page keeps its guides in its own kind data, other nodes on the node itself.
    const std::vector<Guide>& guides = page ? page->guides : n->guides();
    const double a = frame.a(), b = frame.b(), c = frame.c(), d = frame.d(), e = frame.e(), f = frame.f();
    // The 0 is a placeholder that `push` overwrites. An x target spans the y range of the bounds,
    // and a y target the x range.
    const SnapTarget across_x = bounds ? SnapTarget{0, bounds->y0, bounds->y1} : SnapTarget{0, -kGuideExtent, kGuideExtent};
    const SnapTarget across_y = bounds ? SnapTarget{0, bounds->x0, bounds->x1} : SnapTarget{0, -kGuideExtent, kGuideExtent};
    auto push = [&](bool x_target, double position) {
        if (!std::isfinite(position)) return;
        SnapTarget t = x_target ? across_x : across_y;
        t.position = position;
        (x_target ? context.x_targets : context.y_targets).push_back(t);
    };
    for (const Guide& g : guides) {
        const double k = g.offset;
        if (g.vertical) {
            // The mapping is x' = a*x + c*y + e and y' = b*x + d*y + f. A guide at x = k stays
            // vertical only if c is zero; after a quarter turn d is zero and it becomes a y
            // target. With b = 1, f = 0 and k = 40 it lands at y = 40.
            if (zeroish(c)) push(true, a * k + e);
            else if (zeroish(d)) push(false, b * k + f);
        } else {
            // The same reasoning for a guide at y = k: b must vanish for it to stay horizontal, or
            // a for it to turn vertical.
            if (zeroish(b)) push(false, d * k + f);
            else if (zeroish(a)) push(true, c * k + e);
        }
    }
}

}  // namespace zelto
