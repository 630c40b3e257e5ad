/*
 * Paints one node's own content into a pixmap, either in full or as hairline outlines. Pages and
 * groups only pass on to their children, and text is laid out and painted per style. Other kinds
 * go through fill, inner shadows, children and stroke in that order, so a stroke lies over the
 * children. The node's path is built only when a step needs it and is then shared by the fill, the
 * clip and the stroke. Clipped children are drawn into a copy of their region, which is then
 * written back.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "pixel_snap.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/render/composite.hpp"
#include "zelto/render/fill.hpp"
#include "zelto/render/flat.hpp"
#include "zelto/render/node_kinds.hpp"
#include "zelto/render/painter.hpp"
#include "zelto/render/stroke_cache.hpp"
#include "zelto/text/text_geometry.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {
namespace {

bool any_visible(const std::vector<Paint>& ps) {
    return std::any_of(ps.begin(), ps.end(), [](const Paint& p) { return p.visible; });
}

// The negated comparison lets NaN through to the second test: a NaN size so far is replaced by the
// run's, while std::max(s, NaN) keeps s. The result is NaN only if no size is a number, and then
// the small-text test in draw_text is false.
double max_font_size(const TextData& t) {
    double s = t.style.font_size;
    for (const auto& r : t.runs)
        if (!(r.style.font_size <= s)) s = std::isnan(s) ? r.style.font_size : std::max(s, r.style.font_size);
    return s;
}

void draw_text(const RenderCtx& ctx, Pixmap& target, const Node& node, const TextData& text, const Affine& T,
               const InnerShadowSource* inner) {
    // Size 12 at scale 0.25 comes to 3 and is greeked; at scale 0.5 it comes to 6 and is laid out
    // in full.
    if (ctx.simplify_small && ctx.scale * max_font_size(text) < 4) {
        // The box is widened by L on the sides and half of it above and below: a 100 by 20 node
        // gives L = 20 and a box from (-20, -10) to (120, 30).
        const double L = std::max(node.height, 10.0);
        render_text_greeked(target, node, T, {-L, -L / 2, node.width + L, node.height + L / 2});
        if (inner) render_inner_shadows(*inner, target);
        return;
    }
    auto laid = text_layout_in_box(node);
    if (!laid || !laid->first) return;
    const TextLayout& layout = *laid->first;
    // The layout's vertical offset is in the node's own space, so it is applied before T.
    const Affine TT = T * Affine::translate(0, laid->second);
    // Glyphs and decorations that share a style go into one path, so each style is filled once, in
    // ascending index order. The same paths are used again for the strokes below.
    std::map<std::uint64_t, BezPath> paths;
    for (const PositionedGlyph& g : layout.glyphs) paths[g.style_index].append(text_glyph_path(g));
    for (const DecorationSpan& d : layout.decorations) paths[d.style_index].append(text_decoration_path(d));
    for (auto& [index, path] : paths) {
        const std::vector<Paint>* fills = &node.fills();
        // A style without fills of its own, or an index past the style list, takes the node's
        // fills.
        if (index < layout.styles.size() && layout.styles[index].fills) fills = &*layout.styles[index].fills;
        if (auto rp = render_to_raster_path(path))
            render_fill_paints(target, *rp, *fills, node.width, node.height, TT, FillRule::nonZero, ctx.time, *ctx.doc);
    }
    if (inner) render_inner_shadows(*inner, target);
    // Written as a negated comparison so that a NaN weight also draws no stroke.
    if (!any_visible(node.strokes()) || !(node.stroke().weight > 0)) return;
    // Text strokes are centred whatever alignment the node has; the change is made on a copy.
    StrokeProps centred = node.stroke();
    centred.align = StrokeAlign::Center;
    for (auto& [index, path] : paths) {
        BezPath outline = path_stroke_to_outline(path, node.stroke().weight, centred);
        if (auto rp = render_to_raster_path(outline))
            render_fill_paints(target, *rp, node.strokes(), node.width, node.height, TT, FillRule::nonZero, ctx.time,
                               *ctx.doc);
    }
}

void draw_clipped_children(const RenderCtx& ctx, Pixmap& target, const Node& node, const Affine& T,
                           std::uint64_t depth, const std::optional<NodeGeometry>& path) {
    const Rect b = Rect{0, 0, node.width, node.height}.transformed(T);
    // Clamping to the pixmap keeps the copied region inside the target, however far the node
    // reaches beyond it.
    const double left = std::max(snap_down(b.x0), 0.0), top = std::max(snap_down(b.y0), 0.0);
    const double right = std::min(snap_up(b.x1), double(target.width));
    const double bottom = std::min(snap_up(b.y1), double(target.height));
    // Must come before the integer casts, since converting a NaN or an out-of-range double is
    // undefined. The negated tests turn away NaN as well as regions under one pixel.
    if (!(right - left >= 1) || !(bottom - top >= 1) || !std::isfinite(left) || !std::isfinite(top)) return;
    const auto ix = std::int32_t(left), iy = std::int32_t(top);
    const auto w = std::uint32_t(right - left), h = std::uint32_t(bottom - top);
    auto copy = render_copy_region(target, ix, iy, w, h);
    if (!copy) return;
    // Moves the region's corner to the copy's origin: with left 40 and top 25, target point (50,
    // 30) lands at (10, 5).
    const Affine CT = Affine::translate(-left, -top) * T;
    std::optional<CoverageMask> mask;
    const auto& r = node.corners().radii;
    // With square corners and no rotation or skew the region itself is the clip, so no mask is
    // made. A quarter turn has non-zero b and c and so takes the mask route.
    const bool plain = r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0 && std::fabs(T.b()) < 1e-9 &&
                       std::fabs(T.c()) < 1e-9;
    if (!plain) {
        if (!path) return;
        auto img = Pixmap::create(w, h);
        if (!img) return;
        if (auto rp = render_to_raster_path(path->path))
            render_fill_color(*img, *rp, CT, path->even_odd ? FillRule::evenOdd : FillRule::nonZero, {1, 1, 1, 1});
        mask = render_coverage_from(*img, ix, iy, false);
    }
    // The link points at the local mask and at the target, and the child context points at the
    // link, so none of them may be kept beyond this call.
    BackdropLink link{ix, iy, mask ? &*mask : nullptr, ctx.backdrop, &target, 1.0f, BlendMode::normal, 1};
    RenderCtx child = ctx;
    child.backdrop = &link;
    render_draw_children(child, *copy, node, CT, depth);
    render_write_region(target, ix, iy, *copy, mask ? &mask->data : nullptr);
}

}  // namespace

void render_node_content(const RenderCtx& ctx, Pixmap& target, const Node& node, const Affine& T, std::uint64_t depth,
                         const InnerShadowSource* inner) {
    if (!ctx.doc) return;
    if (node.is<PageKind>() || node.is<GroupKind>()) {
        render_draw_children(ctx, target, node, T, depth);
        return;
    }
    if (const auto* text = node.as<TextData>()) {
        draw_text(ctx, target, node, *text, T, inner);
        return;
    }
    const bool fill_region = !render_kind_is_open(node);
    const bool is_bool = node.is<BooleanOpKind>();
    const auto* section = node.as<SectionKind>();
    // A boolean's children, and those of a section with hidden contents, are not drawn as layers
    // here.
    const bool draws_children = !is_bool && !(section && section->contents_hidden) && !node.children.empty();
    const bool clips = node.clip && render_kind_is_frame_like(node);
    std::optional<NodeGeometry> path;
    bool fast = false;
    if (ctx.simplify_small && fill_region) fast = render_small_rect_fast(target, node, T);
    const auto& r = node.corners().radii;
    const bool rounded = !(r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0);
    // Even after a fast fill, the path is still needed when children are to be clipped to rounded
    // corners.
    if (!fast || (draws_children && clips && rounded)) path = render_node_path(*ctx.doc, node, 0);
    if (!fast && fill_region && path)
        if (auto rp = render_to_raster_path(path->path))
            render_fill_paints(target, *rp, node.fills(), node.width, node.height, T,
                               path->even_odd ? FillRule::evenOdd : FillRule::nonZero, ctx.time, *ctx.doc);
    if (inner) render_inner_shadows(*inner, target);
    if (draws_children) {
        if (clips) {
            // A fast fill can leave no path, but a rotated or skewed clip needs one for its mask;
            // without it draw_clipped_children would return with no child drawn.
            if (!path && (rounded || std::fabs(T.b()) >= 1e-9 || std::fabs(T.c()) >= 1e-9))
                path = render_node_path(*ctx.doc, node, 0);
            draw_clipped_children(ctx, target, node, T, depth, path);
        } else {
            render_draw_children(ctx, target, node, T, depth);
        }
    }
    if (!any_visible(node.strokes()) || !(node.stroke().weight > 0)) return;
    // Outside vectors and booleans the fill geometry is the shape's own path: the stroke follows it
    // without building it again.
    std::optional<BezPath> source;
    // Points into either path or source; both are declared at function level, so they outlive the
    // stroke.
    const BezPath* from = nullptr;
    if (const auto* v = node.as<VectorKind>()) {
        source = render_network_stroke_path(v->network);
    } else if (is_bool) {
        if (path) from = &path->path;
        else if (auto g = render_node_path(*ctx.doc, node, 0)) source = std::move(g->path);
    } else if (path) {
        from = &path->path;
    } else {
        source = render_shape_path(node);
    }
    if (source) from = &*source;
    if (!from) return;
    const auto outline = render_stroke_outline_for_drawing(node, *from, fill_region);
    // Per-side strokes take even-odd in every case. Otherwise it needs a closed kind, an alignment
    // other than centre and no dashes: an undashed inside stroke on a closed shape is even-odd,
    // and the same stroke dashed is non-zero.
    const bool eo = node.stroke().sides.has_value() ||
                    (fill_region && node.stroke().align != StrokeAlign::Center && node.stroke().dashes.empty());
    if (outline->raster)
        render_fill_paints(target, *outline->raster, node.strokes(), node.width, node.height, T,
                           eo ? FillRule::evenOdd : FillRule::nonZero, ctx.time, *ctx.doc);
}

// Children are reached through render_draw_node with the same T and a depth one greater. Groups
// get no outline of their own, though they can still get a box.
void render_node_outline_view(const RenderCtx& ctx, Pixmap& target, const Node& node, const Affine& T,
                              std::uint64_t depth) {
    if (!ctx.doc) return;
    const Color pen = ctx.light_outlines ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1};
    if (!node.is<GroupKind>())
        if (auto g = render_node_path(*ctx.doc, node, 0))
            if (auto rp = render_to_raster_path(g->path)) render_stroke_hairline(target, *rp, T, pen);
    if (ctx.outline_boxes && !render_kind_is_frame_like(node)) {
        // A rectangle with square corners is left out because its own outline already follows this
        // box.
        const auto& r = node.corners().radii;
        const bool square_rect = node.is<RectangleKind>() && r[0] == 0 && r[1] == 0 &&
                                 r[2] == 0 && r[3] == 0;
        if (!square_rect) {
            BezPath box;
            box.move_to({0, 0});
            box.line_to({node.width, 0});
            box.line_to({node.width, node.height});
            box.line_to({0, node.height});
            box.close_path();
            if (auto rp = render_to_raster_path(box)) render_stroke_hairline(target, *rp, T, pen);
        }
    }
    const auto* section = node.as<SectionKind>();
    if (node.is<BooleanOpKind>() || (section && section->contents_hidden)) return;
    // Later children are painted over earlier ones, so reversing puts the first child on top:
    // three children are drawn as 2, 1, 0.
    const bool reverse = node.layout() && node.layout()->reverse_z;
    const std::size_t n = node.children.size();
    for (std::size_t i = 0; i < n; ++i)
        render_draw_node(ctx, target, node.children[reverse ? n - 1 - i : i], T, depth + 1);
}

}  // namespace zelto
