/*
 * Draws a node's children run by run, in the order doc_mask_runs gives. A run that does not start
 * with a visible mask passes its first child straight to render_draw_node. For a masked run the
 * mask node is rendered into a buffer cut to its reach, that buffer becomes a coverage mask, and
 * the children after it are drawn into a second buffer of the same size, which is laid on the
 * target through the coverage. Both buffers share one origin, so the same shift applies to mask
 * and content.
 */
#include <algorithm>
#include <cmath>

#include "zelto/curves/shapes.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/composite.hpp"
#include "zelto/render/fill.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/painter.hpp"

namespace zelto {
namespace {

struct PixelRect {
    std::int32_t x = 0, y = 0;
    std::uint32_t w = 0, h = 0;
};

// Where a masked run can show anything: the mask node's reach on the target. Buffers of the run
// are this size, not the target's, so nested masks cannot multiply their memory.
std::optional<PixelRect> run_bounds(const RenderCtx& ctx, const Pixmap& target, const Node& mask, const Affine& TM) {
    Rect r = render_node_cull_bounds(*ctx.doc, mask, 0, std::nullopt);
    const double m = render_node_effect_margin(mask);
    Rect d = geom_affine_rect_bbox(TM, r.inflate(std::isfinite(m) ? m : 0));
    double x0 = std::max(std::floor(d.x0), 0.0), y0 = std::max(std::floor(d.y0), 0.0);
    double x1 = std::min(std::ceil(d.x1), double(target.width)), y1 = std::min(std::ceil(d.y1), double(target.height));
    // The comparisons are negated so that a NaN bound, which passes through the max and min above,
    // also ends here and does not reach the integer casts. A box from 10.2 to 20.7 becomes 10 to
    // 21, 11 pixels wide.
    if (!(x1 - x0 >= 1) || !(y1 - y0 >= 1)) return std::nullopt;
    return PixelRect{std::int32_t(x0), std::int32_t(y0), std::uint32_t(x1 - x0), std::uint32_t(y1 - y0)};
}

// A vector mask covers the union of its shapes, each filled by its own rule: one path of them all
// under one rule would cut holes where shapes of opposite direction overlap.
void fill_vector_mask(const Document& doc, const Node& node, const Affine& to_pixels, std::uint64_t depth, Pixmap& into) {
    if (depth > kGeometryDepthLimit) return;
    const bool frame_like = node.is<FrameKind>() || node.is<ComponentKind>() || node.is<InstanceKind>();
    // A container with children is covered by what its children cover; a childless one falls into
    // this branch and is filled as a single path, like any leaf. The fill is opaque white, but for
    // a vector mask only its alpha ends up in the coverage.
    if (!((frame_like || node.is<GroupKind>()) && !node.children.empty())) {
        if (auto g = render_node_path(doc, node, depth))
            if (auto rp = render_to_raster_path(g->path))
                render_fill_color(into, *rp, to_pixels, g->even_odd ? FillRule::evenOdd : FillRule::nonZero, {1, 1, 1, 1});
        return;
    }
    // A frame's own shape counts only when at least one of its fills is visible; otherwise just
    // its children do.
    if (frame_like && std::ranges::any_of(node.fills(), [](const Paint& f) { return f.visible; }))
        if (auto own = render_shape_path(node))
            if (auto rp = render_to_raster_path(*own)) render_fill_color(into, *rp, to_pixels, FillRule::nonZero, {1, 1, 1, 1});
    for (NodeId cid : node.children)
        if (const Node* c = doc_node(doc, cid); c && c->visible) fill_vector_mask(doc, *c, to_pixels * c->transform, depth + 1, into);
}

void draw_masked_run(const RenderCtx& ctx, Pixmap& target, const Node& container, const Affine& to_pixels,
                     std::uint64_t depth, std::size_t start, std::size_t end, const Node& mask_node) {
    Node copy = mask_node;
    copy.is_mask = false;
    const Affine TM = to_pixels * copy.transform;
    auto area = run_bounds(ctx, target, copy, TM);
    if (!area) return;  // nothing of the run can show
    // Moves target pixel (area->x, area->y) to (0, 0) of the run's buffers.
    const Affine shift = Affine::translate(-double(area->x), -double(area->y));
    auto mask_image = Pixmap::create(area->w, area->h);
    if (!mask_image) return;
    if (copy.mask_type == MaskType::vector) {
        fill_vector_mask(*ctx.doc, copy, shift * TM, depth + 1, *mask_image);
    } else if (!render_node_needs_layer(copy)) {
        render_node_content(ctx, *mask_image, copy, shift * TM, depth + 1, nullptr);
    } else if (auto iso = Pixmap::create(area->w, area->h)) {
        render_node_content(ctx, *iso, copy, shift * TM, depth + 1, nullptr);
        // Opacity is applied to the finished layer as a whole, so overlapping parts inside the
        // mask do not show through each other. It lowers the coverage the mask gives.
        render_draw_pixmap_blend(*mask_image, 0, 0, *iso, std::clamp(copy.opacity, 0.0f, 1.0f), BlendMode::normal);
    }
    CoverageMask coverage = render_coverage_from(*mask_image, area->x, area->y, copy.mask_type == MaskType::luminance);
    // Freed before the content buffer is allocated, to keep the peak memory of nested runs down.
    mask_image.reset();
    auto content = Pixmap::create(area->w, area->h);
    if (!content) return;
    // The link points at `coverage` and `target` and chains to the outer backdrop, so it is valid
    // only during this call, while the children below are drawn.
    BackdropLink link{area->x, area->y, &coverage, ctx.backdrop, &target, 1.0f, BlendMode::normal, 0};
    RenderCtx child = ctx;
    child.backdrop = &link;
    const Affine child_pixels = shift * to_pixels;
    // Starts after the mask itself, which shapes the run but is not painted as content.
    for (std::size_t i = start + 1; i < end && i < container.children.size(); ++i)
        render_draw_node(child, *content, container.children[i], child_pixels, depth + 1);
    render_draw_pixmap_masked(target, area->x, area->y, *content, coverage);
}

}  // namespace

void render_draw_children(const RenderCtx& ctx, Pixmap& target, const Node& node, const Affine& to_pixels,
                          std::uint64_t depth) {
    if (!ctx.doc) return;
    for (auto [start, end] : doc_mask_runs(*ctx.doc, node)) {
        if (start >= node.children.size()) continue;
        const NodeId first = node.children[start];
        const Node* child = doc_node(*ctx.doc, first);
        if (!child || !child->is_mask || !child->visible) {
            render_draw_node(ctx, target, first, to_pixels, depth + 1);
            continue;
        }
        draw_masked_run(ctx, target, node, to_pixels, depth, start, end, *child);
    }
}

}  // namespace zelto
