// The layer tree of a page as vector content: transforms, raster fallbacks, blend and opacity groups, fills,
// clipped children, masks, and strokes as PDF strokes where the PDF's pen draws them the same, else as
// filled outlines.
#include "layer.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "zelto/document/geometry.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/backdrop.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/node_kinds.hpp"
#include "zelto/render/stroke_cache.hpp"
#include "paint.hpp"
#include "text.hpp"

namespace zelto {

namespace {

// One visible effect of these kinds makes pdf_draw_layer hand the whole layer to
// pdf_rasterize_layer instead of drawing it as vectors.
bool raster_only(const Effect& e) {
    return std::holds_alternative<LayerBlur>(e.kind) || std::holds_alternative<Noise>(e.kind) ||
           std::holds_alternative<Texture>(e.kind);
}
// Shadows become images placed around content that stays vector, so they don't force the layer
// itself to pixels.
bool shadow(const Effect& e) {
    return std::holds_alternative<DropShadow>(e.kind) || std::holds_alternative<InnerShadow>(e.kind);
}

// Kinds that get a group of their own at normal blend once they have children; see isolate in
// pdf_draw_layer.
bool own_group_container(const Node& n) {
    return n.is<PageKind>() || n.is<FrameKind>() || n.is<GroupKind>() || n.is<SectionKind>() || n.is<ComponentKind>() ||
           n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

// Opacity stays 1 and the blend normal because the group pushed by pdf_draw_layer already carries
// the layer's own.
void draw_images(PdfPainter& painter, PdfSurface& surface, const std::vector<PdfRasterImage>& images) {
    for (const PdfRasterImage& image : images) pdf_draw_raster_image(painter, surface, image, 1, BlendMode::normal);
}

// How the PDF's own pen draws the layer's stroke the same as the filled outline would: one even
// width, ends and joins the PDF has, no dashes, centred on the path or inside a shape whose inner edge
// is its offset (drawn twice as wide, clipped to the shape), solid paints. None where it can't.
struct PdfPlainStroke {
    PdfSurface::StrokePen pen;
    // Set when the pen is twice the weight and must be clipped to the path.
    bool inside = false;
};

std::optional<PdfPlainStroke> pdf_plain_stroke(const Node& layer) {
    const StrokeProps& p = layer.stroke();
    if (layer.is<VectorKind>() || layer.is<BooleanOpKind>() || layer.is<TextData>()) return std::nullopt;
    if (p.sides || p.width_profile || p.brush || !p.dashes.empty()) return std::nullopt;
    if (!std::isfinite(p.weight) || !(p.weight > 0)) return std::nullopt;
    // The numbers are PDF line cap styles: 0 butt, 1 round, 2 projecting square. Any other cap has
    // no pen form and sends the stroke to the outline.
    const auto pdf_cap = [](CapStyle c) -> std::optional<int> {
        switch (c) {
            case CapStyle::None: return 0;
            case CapStyle::Round: return 1;
            case CapStyle::Square: return 2;
            default: return std::nullopt;
        }
    };
    const auto cap = pdf_cap(p.cap_start);
    // A PDF pen has a single cap style for both ends of a line.
    if (!cap || p.cap_start != p.cap_end) return std::nullopt;
    PdfPlainStroke out;
    out.pen.width = p.weight;
    // The outliner's own bounds of the limit, which is the PDF's ratio of miter length to width.
    out.pen.miter = std::isnan(p.miter_limit) ? 1.0 : std::clamp(p.miter_limit, 1.0, 100.0);
    out.pen.cap = *cap;
    // PDF join styles: 1 round, 2 bevel, 0 miter, which also takes any join not named here.
    out.pen.join = p.join == LineJoin::Round ? 1 : p.join == LineJoin::Bevel ? 2 : 0;
    // Alignment counts only for closed kinds; an open one is stroked centred whatever its align
    // says.
    if (render_kind_is_open(layer) || p.align == StrokeAlign::Center) return out;
    if (p.align != StrokeAlign::Inside) return std::nullopt;
    const bool rect_like = layer.is<FrameKind>() || layer.is<SectionKind>() || layer.is<RectangleKind>() ||
                           layer.is<ComponentKind>() || layer.is<ComponentSetKind>() || layer.is<InstanceKind>();
    const auto* e = layer.as<EllipseKind>();
    // The number is a full turn in radians. An arc or a ring fails here and falls back to the
    // outline.
    const bool full_ellipse = e && std::fabs(e->sweep) >= 6.283185306179586 && e->inner == 0;
    if (!(rect_like && layer.corners().smoothing == 0) && !full_ellipse) return std::nullopt;
    out.inside = true;
    // Half of a centred pen lies outside the path and is clipped away: weight 4 gives a pen of 8,
    // of which the inner 4 show.
    out.pen.width = 2 * p.weight;
    return out;
}

// Strokes the source with the PDF's pen when every visible paint is solid; false when it didn't.
bool draw_plain_strokes(PdfPainter& painter, PdfSurface& surface, const Node& layer, const Affine& t,
                        const BezPath& source) {
    const auto plain = pdf_plain_stroke(layer);
    if (!plain) return false;
    // Every paint is checked before anything is drawn, so a false return leaves the surface
    // untouched and draw_strokes can fill the outline without painting the stroke twice.
    for (const Paint& paint : layer.strokes())
        if (paint.visible && !std::holds_alternative<SolidPaint>(paint.kind)) return false;
    const auto path = pdf_path_from_bezpath(source);
    if (!path) return false;
    for (const Paint& paint : layer.strokes()) {
        if (!paint.visible || !(paint.opacity > 0)) continue;
        const auto fill = pdf_fill_for_paint(painter.objects, paint, layer.width, layer.height, pdf_color_mode(painter));
        const auto* solid = fill ? std::get_if<PdfSolidFill>(&*fill) : nullptr;
        if (!solid) continue;
        const auto blend = pdf_blend_mode(paint.blend);
        if (blend) surface.push_group(blend, 1);
        // The path is in layer space, so the transform goes on before the clip and the stroke. The
        // pops below undo clip, transform and blend group in reverse order.
        surface.push_transform(t);
        if (plain->inside) surface.push_clip(*path, false);
        // Copied for each paint, since alpha differs between paints while width, cap and join are
        // shared.
        PdfSurface::StrokePen pen = plain->pen;
        pen.alpha = solid->alpha;
        surface.stroke(*path, pen, solid->color);
        if (plain->inside) surface.pop();
        surface.pop();
        if (blend) surface.pop();
    }
    // True also when each visible paint turned out fully transparent: the stroke is dealt with,
    // and the outline must not be drawn.
    return true;
}

// Picks the path to stroke, tries the PDF's pen, then falls back to filling an outline once per
// paint. That outline can carry gradients, images and patterns, which the pen path doesn't.
void draw_strokes(PdfPainter& painter, PdfSurface& surface, const Node& layer, const Affine& t,
                  const std::optional<NodeGeometry>& geometry) {
    const auto& strokes = layer.strokes();
    const auto first = std::ranges::find_if(strokes, [](const Paint& p) { return p.visible; });
    const StrokeProps& props = layer.stroke();
    // Written as a negated comparison so that a NaN weight also leaves.
    if (first == strokes.end() || !(props.weight > 0)) return;
    std::optional<BezPath> source;
    if (layer.is<BooleanOpKind>()) {
        // A boolean operation is stroked along the combined path the caller already worked out;
        // without that geometry it gets no stroke.
        if (geometry) source = geometry->path;
    } else if (const auto* v = layer.as<VectorKind>()) {
        source = doc_network_stroke_path(v->network);
    } else {
        source = doc_node_path(layer);
    }
    if (!source) return;
    if (draw_plain_strokes(painter, surface, layer, t, *source)) return;
    const bool alignment = !render_kind_is_open(layer);
    const SharedPath outline = render_stroke_outline_cached(layer, *source, alignment);
    if (!outline || outline->empty()) return;
    const bool even_odd = render_stroke_outline_even_odd(layer, alignment);
    // Hidden paints after the first visible one are dropped inside pdf_draw_paint.
    for (auto it = first; it != strokes.end(); ++it)
        pdf_draw_paint(painter, surface, *outline, even_odd, *it, layer.width, layer.height, t);
}

}  // namespace

// Callers read none as "no blend group needed". It doesn't tell pass-through from normal, so
// pdf_draw_layer looks at layer.blend itself where that matters. The two plus modes have no PDF
// name of their own and share Multiply and Screen.
std::optional<std::string_view> pdf_blend_mode(BlendMode mode) {
    switch (mode) {
        case BlendMode::passThrough:
        case BlendMode::normal: return std::nullopt;
        case BlendMode::darken: return "Darken";
        case BlendMode::multiply:
        case BlendMode::plusDarker: return "Multiply";
        case BlendMode::colorBurn: return "ColorBurn";
        case BlendMode::lighten: return "Lighten";
        case BlendMode::screen:
        case BlendMode::plusLighter: return "Screen";
        case BlendMode::colorDodge: return "ColorDodge";
        case BlendMode::overlay: return "Overlay";
        case BlendMode::softLight: return "SoftLight";
        case BlendMode::hardLight: return "HardLight";
        case BlendMode::difference: return "Difference";
        case BlendMode::exclusion: return "Exclusion";
        case BlendMode::hue: return "Hue";
        case BlendMode::saturation: return "Saturation";
        case BlendMode::color: return "Color";
        case BlendMode::luminosity: return "Luminosity";
    }
    return std::nullopt;
}

// Draws one layer and what is under it. parent maps the parent's space to the surface; in_mask is
// true only for the layer that serves as a soft mask's content. Each push made here is popped
// before the return.
void pdf_draw_layer(PdfPainter& painter, PdfSurface& surface, NodeId id, const Affine& parent, std::uint32_t depth,
                    bool in_mask) {
    // Bounds the recursion through pdf_draw_children, which adds one per level.
    if (depth > kPdfMaxDepth) return;
    const Node* found = doc_node(painter.document, id);
    // A mask layer is drawn only when pdf_draw_children asks for it as mask content; met as an
    // ordinary child it leaves no marks.
    if (!found || !found->visible || !(found->opacity > 0) || (found->is_mask && !in_mask)) return;
    const Node& layer = *found;
    const Affine t = parent * layer.transform;
    if (!pdf_transform_usable(t)) return;

    const auto effects = layer.effects();
    const auto visible = [&](auto pred) {
        return std::ranges::any_of(effects, [&](const Effect& e) { return e.visible && pred(e); });
    };
    std::optional<PdfRasterImage> backdrop;
    // mask_depth is also raised while a pattern cell is drawn, so neither masks nor cells get a
    // backdrop image.
    if (!in_mask && painter.mask_depth == 0 && render_node_needs_backdrop(effects))
        backdrop = pdf_backdrop_image(painter, id);
    const double opacity = std::clamp(static_cast<double>(layer.opacity), 0.0, 1.0);

    if (visible(raster_only)) {
        // No group is open on this path, so the backdrop takes the layer's opacity and blend
        // directly.
        if (backdrop) pdf_draw_raster_image(painter, surface, *backdrop, opacity, layer.blend);
        pdf_rasterize_layer(painter, surface, id);
        return;
    }
    std::vector<PdfRasterImage> inner_shadows;
    if (visible(shadow))
        if (auto images = pdf_shadow_images(painter, id)) {
            // Drop shadows lie below the layer and outside its group, so each applies the layer's
            // opacity itself and keeps its own blend. Inner shadows wait until the fills are down.
            for (const PdfRasterImage& drop : images->first)
                pdf_draw_raster_image(painter, surface, drop, opacity, drop.blend);
            inner_shadows = std::move(images->second);
        }

    const auto blend = pdf_blend_mode(layer.blend);
    // A normal container with children is grouped even at full opacity, so it is composed as one
    // unit. A pass-through one at full opacity stays ungrouped, and its children blend with what
    // is already on the surface.
    const bool isolate = !blend && layer.blend == BlendMode::normal && own_group_container(layer) &&
                         !layer.children.empty();
    const bool grouped = blend || isolate || opacity < 1;
    if (grouped) surface.push_group(blend, opacity);
    // Drawn at opacity 1 because the group applies the layer's opacity: at 0.5, using it here too
    // would leave 0.25.
    if (backdrop) pdf_draw_raster_image(painter, surface, *backdrop, 1, BlendMode::normal);
    pdf_draw_layer_content(painter, surface, layer, t, depth, inner_shadows);
    if (grouped) surface.pop();
}

// Paints from bottom to top: fills, inner shadows, children, strokes. Opacity, blend and drop
// shadows are the caller's work.
void pdf_draw_layer_content(PdfPainter& painter, PdfSurface& surface, const Node& layer, const Affine& t,
                            std::uint32_t depth, const std::vector<PdfRasterImage>& inner_shadows) {
    if (layer.is<PageKind>() || layer.is<GroupKind>()) {
        pdf_draw_children(painter, surface, layer, t, depth);
        draw_images(painter, surface, inner_shadows);
        return;
    }
    if (layer.is<TextData>()) {
        pdf_draw_text(painter, surface, layer, t, inner_shadows);
        return;
    }
    std::optional<NodeGeometry> geometry;
    const double b = painter.print.bleed;
    // The bleed layer's box grows by b on each side: 100 × 50 with b = 9 runs from (-9, -9) to
    // (109, 59). Fills and the child clip use it, while paints below still get the layer's own
    // width and height, so gradients and images don't shift.
    if (painter.bleed_layer_id == layer.id && render_kind_is_frame_like(layer))
        geometry = NodeGeometry{pdf_rect_bezpath(Rect{-b, -b, layer.width + b, layer.height + b}), false};
    else
        geometry = render_node_path(painter.document, layer, depth);

    if (geometry && !render_kind_is_open(layer))
        for (const Paint& paint : layer.fills())
            pdf_draw_paint(painter, surface, geometry->path, geometry->even_odd, paint, layer.width, layer.height, t);
    draw_images(painter, surface, inner_shadows);

    // A boolean's children are not painted one by one; its own path stands for them.
    if (!layer.is<BooleanOpKind>() && !layer.children.empty()) {
        if (layer.clip && render_kind_is_frame_like(layer)) {
            if (geometry)
                if (auto clip = pdf_path_from_bezpath(geometry->path.transformed(t))) {
                    surface.push_clip(*clip, false);
                    pdf_draw_children(painter, surface, layer, t, depth);
                    surface.pop();
                }
        } else {
            pdf_draw_children(painter, surface, layer, t, depth);
        }
    }
    // Comes after the clip is popped, so strokes lie over the children and aren't cut at the
    // frame's edge.
    draw_strokes(painter, surface, layer, t, geometry);
}

// Walks the children in runs of [start, end). In a masked run the first child is the mask and the
// rest its members: for a run 1..4, child 1 masks children 2 and 3.
void pdf_draw_children(PdfPainter& painter, PdfSurface& surface, const Node& layer, const Affine& t,
                       std::uint32_t depth) {
    const auto& kids = layer.children;
    for (const auto& [start, end] : doc_mask_runs(painter.document, layer)) {
        if (start >= kids.size()) continue;
        const Node* mask = doc_node(painter.document, kids[start]);
        // A hidden mask, or one with no members after it, doesn't mask: the run is drawn child by
        // child, and pdf_draw_layer skips the mask itself.
        const bool masking = mask && mask->visible && mask->is_mask && start < end && end <= kids.size() && end > start + 1;
        if (!masking) {
            for (std::size_t i = start; i < end && i < kids.size(); ++i)
                pdf_draw_layer(painter, surface, kids[i], t, depth + 1, false);
            continue;
        }
        const auto members = [&] {
            for (std::size_t i = start + 1; i < end; ++i) pdf_draw_layer(painter, surface, kids[i], t, depth + 1, false);
        };
        // A vector mask cuts by outline alone, so it becomes a clip path and its paints and
        // opacity play no part. Without a usable outline the members are not drawn.
        if (mask->mask_type == MaskType::vector) {
            Node copy = *mask;
            copy.is_mask = false;
            const auto outline = render_node_path_deep(painter.document, copy, depth + 1);
            if (!outline) continue;
            // The outline is in the mask's own space, hence its transform on top of t.
            const auto clip = pdf_path_from_bezpath(outline->path.transformed(t * mask->transform));
            if (!clip) continue;
            surface.push_clip(*clip, outline->even_odd);
            members();
            surface.pop();
            continue;
        }
        // The order matters: the mask content is recorded first, push_soft_mask then puts it in
        // force, the members are drawn under it, and pop ends it.
        surface.begin_mask();
        // While this is above zero pdf_color_mode gives RGB, even in a CMYK export, and no
        // backdrops are made.
        ++painter.mask_depth;
        pdf_draw_layer(painter, surface, mask->id, t, depth + 1, true);
        --painter.mask_depth;
        surface.push_soft_mask(mask->mask_type == MaskType::luminance);
        members();
        surface.pop();
    }
}

}  // namespace zelto
