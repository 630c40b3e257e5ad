/*
 * Draws one node alone, or the scene beneath it, into a pixmap, and measures the area a node
 * covers. Drawing works on a copy of the document that is edited first, by dropping effects or
 * hiding nodes, so the caller's document stays as it was. For backdrop effects the scene under the
 * node is drawn with a margin around the target, clipped if asked, and then handed to the effects
 * with the node's shape. Failure comes back as an empty optional.
 */
#include "zelto/render/vector_export.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/backdrop.hpp"
#include "zelto/render/render_budget.hpp"
#include "zelto/render/painter.hpp"

namespace zelto {
namespace {

// Bounds the climb through parents, so that it ends even if the parent links form a loop.
constexpr std::size_t kHideClimbLimit = 257;

std::uint32_t side(std::uint32_t v) { return std::clamp<std::uint32_t>(v, 1, kMaxPixmapSide); }

std::optional<Pixmap> target_pixmap(const RenderTarget& t) { return Pixmap::create(side(t.width), side(t.height)); }

bool is_backdrop_kind(const Effect& e) {
    return std::holds_alternative<BackgroundBlur>(e.kind) || std::holds_alternative<Glass>(e.kind);
}

}  // namespace

std::optional<Pixmap> render_node_isolated(const Document& doc, NodeId id, const RenderTarget& target,
                                           bool content_only, std::string* over_budget) {
    Document copy = doc;
    Node* node = doc_node_mut_opt(copy, id);
    if (!node) return std::nullopt;
    node->is_mask = false;
    if (content_only) {
        node->effects_mut().clear();
        node->opacity = 1;
        node->blend = BlendMode::normal;
    } else {
        // Backdrop effects work on what lies behind the node, and here it is drawn without its
        // surroundings.
        std::erase_if(node->effects_mut(), is_backdrop_kind);
    }
    auto pixmap = target_pixmap(target);
    if (!pixmap) return std::nullopt;
    RenderBudget budget(render_budget_for(pixmap->width, pixmap->height));
    render_draw_list(copy, {id}, target, *pixmap, 0, &budget);
    // A drawing that ran over budget may be incomplete, so it is dropped. The text is set in this
    // case alone, which lets the caller tell it from a missing node or a failed pixmap.
    if (budget.exceeded.load()) {
        if (over_budget) *over_budget = render_budget_text(budget);
        return std::nullopt;
    }
    return pixmap;
}

std::optional<Rect> render_node_visual_bounds(const Document& doc, NodeId id) {
    const Node* node = doc_node(doc, id);
    if (!node) return std::nullopt;
    auto bounds = doc_node_render_bounds(doc, id);
    if (!bounds) return std::nullopt;
    // The effect margin is in the node's own units, so it is scaled by the root of the area
    // factor: a 2 by 8 stretch has determinant 16, giving k = 4, and a margin of 3 grows the
    // bounds by 12. A collapsed transform falls back to 1.
    double k = std::sqrt(std::fabs(doc_node_world_transform(doc, id).determinant()));
    if (!std::isfinite(k) || k == 0) k = 1;
    double o = std::fabs(render_node_effect_margin(*node)) * k;
    if (!std::isfinite(o)) o = 0;
    return bounds->inflate(o);
}

std::optional<Rect> render_node_geometry_bounds(const Document& doc, NodeId id) {
    const Node* node = doc_node(doc, id);
    if (!node) return std::nullopt;
    auto shape = render_backdrop_shape(doc, *node);
    if (!shape) return std::nullopt;
    auto box = path_bbox(shape->path);
    if (!box) return std::nullopt;
    return geom_affine_rect_bbox(doc_node_world_transform(doc, id), *box);
}

void render_hide_node_and_above(Document& copy, NodeId id, std::span<const NodeId> roots) {
    std::vector<NodeId> hidden{id};
    NodeId current = id;
    for (std::size_t step = 0; step < kHideClimbLimit; ++step) {
        // Roots are tested before parents, so the climb stops at the drawn root even if it has a
        // parent. The roots after it are painted later and are hidden too.
        if (auto it = std::find(roots.begin(), roots.end(), current); it != roots.end()) {
            hidden.insert(hidden.end(), it + 1, roots.end());
            break;
        }
        const Node* cur = doc_node(copy, current);
        if (!cur || !cur->parent) break;
        const NodeId parent_id = *cur->parent;
        if (const Node* parent = doc_node(copy, parent_id)) {
            const auto& kids = parent->children;
            const auto at = std::find(kids.begin(), kids.end(), current);
            if (at != kids.end()) {
                // With children a, b, c and b as the current node, the usual order hides c,
                // painted over b; reverse_z hides a instead. The reverse iterator made from b
                // starts at the element before it.
                if (parent->layout() && parent->layout()->reverse_z) {
                    for (auto it = std::make_reverse_iterator(at); it != kids.rend(); ++it) hidden.push_back(*it);
                } else {
                    hidden.insert(hidden.end(), at + 1, kids.end());
                }
            }
            // Strokes are drawn above children.
            if (Node* writable = doc_node_mut_opt(copy, parent_id)) writable->strokes_mut().clear();
        }
        current = parent_id;
    }
    for (NodeId h : hidden)
        if (doc_node(copy, h))
            if (Node* n = doc_node_mut_opt(copy, h)) n->visible = false;
}

std::optional<Pixmap> render_backdrop_under_node(const Document& doc, std::span<const NodeId> roots, NodeId id,
                                                 const RenderTarget& target) {
    Document copy = doc;
    render_hide_node_and_above(copy, id, roots);
    auto pixmap = target_pixmap(target);
    if (!pixmap) return std::nullopt;
    render_draw_list(copy, std::vector<NodeId>(roots.begin(), roots.end()), target, *pixmap, 0);
    return pixmap;
}

std::optional<Pixmap> render_backdrop_effect_image(const Document& doc, std::span<const NodeId> roots, NodeId id,
                                                   const RenderTarget& target, std::optional<Rect> clip) {
    const Node* node = doc_node(doc, id);
    if (!node) return std::nullopt;
    auto shape = render_backdrop_shape(doc, *node);
    if (!shape) return std::nullopt;
    const std::uint32_t m = render_backdrop_margin(node->effects(), target.scale);
    RenderTarget enlarged = target;
    // The margin is in pixels and the origin in document units: with m = 20 and scale 2 the origin
    // moves by 10, and a width of 100 becomes 140.
    const double step = m / std::max(target.scale, 1e-9);
    enlarged.x -= step;
    enlarged.y -= step;
    // The sum is made in 64 bits so that a huge size saturates instead of wrapping to a small one.
    enlarged.width = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(target.width) + 2 * std::uint64_t(m), 0xFFFFFFFFu));
    enlarged.height = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(target.height) + 2 * std::uint64_t(m), 0xFFFFFFFFu));
    auto backdrop = render_backdrop_under_node(doc, roots, id, enlarged);
    if (!backdrop) return std::nullopt;
    if (clip) {
        const double s = enlarged.scale;
        const double cx0 = (clip->x0 - enlarged.x) * s, cx1 = (clip->x1 - enlarged.x) * s;
        const double cy0 = (clip->y0 - enlarged.y) * s, cy1 = (clip->y1 - enlarged.y) * s;
        for (std::uint32_t row = 0; row < backdrop->height; ++row)
            for (std::uint32_t col = 0; col < backdrop->width; ++col) {
                // Pixels are tested at their centres, with the far edge left out: for edges 2.5
                // and 5.5, columns 2 to 4 stay and column 5 is cleared.
                const double px = col + 0.5, py = row + 0.5;
                if (!(px >= cx0 && px < cx1 && py >= cy0 && py < cy1)) std::fill_n(backdrop->pixel(col, row), 4, 0);
            }
    }
    // This uses the original target, not the enlarged one; the margin is passed on separately.
    const Affine L = render_target_transform(target) * doc_node_world_transform(doc, id);
    return render_backdrop_effects(*node, *shape, *backdrop, std::int32_t(m), side(target.width), side(target.height), L,
                                   target.scale);
}

}  // namespace zelto
