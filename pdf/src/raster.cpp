// Raster images of what has no vector form, at one resolution rule, kept inside the page's clip area.
#include "raster.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/saturate.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/painter.hpp"
#include "zelto/render/shadow_image.hpp"
#include "zelto/render/vector_export.hpp"
#include "layer.hpp"
#include "paint.hpp"

namespace zelto {

namespace {

// Renders layers, shadows and backdrop effects to pixels and places them on a surface as PDF
// images. The three entry points take the same route: bounds are cut to the painter's clip area,
// pdf_raster_size picks the pixel grid, the renderer fills it, and to_record pairs the image with
// its world rectangle. pdf_rasterize_layer draws its record at once, while the shadow and backdrop
// functions hand theirs back for pdf_draw_raster_image. An area that is empty after the cut, or a
// failed render, ends the route without an image.
constexpr double kRasterMaxCoordinate = 1e9;

// Rectangles that miss the clip area or merely touch it give nothing, so what comes back has a
// width and height above zero.
std::optional<Rect> within_clip(const PdfPainter& painter, const Rect& r) {
    const Rect& c = painter.clip_area;
    const Rect out{std::max(r.x0, c.x0), std::max(r.y0, c.y0), std::min(r.x1, c.x1), std::min(r.y1, c.y1)};
    if (!out.is_finite() || !(out.x1 > out.x0) || !(out.y1 > out.y0)) return std::nullopt;
    return out;
}

std::optional<PdfRasterImage> to_record(PdfPainter& painter, const Pixmap& pixmap, const Rect& region,
                                        const PdfRasterSize& size, BlendMode blend) {
    const Bytes rgba = render_pixmap_to_rgba(pixmap);
    auto image = pdf_image_from_rgba(painter.objects, pdf_color_mode(painter), rgba, pixmap.width, pixmap.height);
    if (!image) return std::nullopt;
    // The far edges come from the pixel counts, not from the region, because the counts were
    // rounded up. A region 10.3 wide at scale 2 has 21 pixels and is placed 10.5 wide; using 10.3
    // would squeeze the picture.
    const Rect place{region.x0, region.y0, region.x0 + size.width / size.scale, region.y0 + size.height / size.scale};
    return PdfRasterImage{*image, place, blend};
}

// An upper estimate, in the node's own units, of how far its visible shadows extend; the largest
// one counts. Offset (3, 4), radius 10 and spread 1 give 3 + 4 + 20 + 4 = 31. Values that are not
// finite are passed over, so one bad shadow cannot spoil the region.
double shadow_reach(const Node& n) {
    double e = 0;
    for (const Effect& effect : n.effects()) {
        if (!effect.visible) continue;
        const Shadow* s = nullptr;
        if (const auto* d = std::get_if<DropShadow>(&effect.kind)) s = d;
        else if (const auto* in = std::get_if<InnerShadow>(&effect.kind)) s = in;
        if (!s) continue;
        const double v = std::fabs(s->offset.x) + std::fabs(s->offset.y) + 2 * std::fabs(s->radius) + 4 * std::fabs(s->spread);
        if (std::isfinite(v)) e = std::max(e, v);
    }
    return e;
}

RenderTarget target_of(const Rect& region, const PdfRasterSize& size) {
    return RenderTarget{region.x0, region.y0, size.scale, size.width, size.height};
}

}  // namespace

double pdf_raster_scale_option(double option) { return std::isfinite(option) ? std::clamp(option, 0.25, 8.0) : 2; }

PdfRasterSize pdf_raster_size(double scale, double width, double height) {
    const double side = std::max(width, height);
    // The scale drops for both axes together, which keeps the proportions: 8192 by 1000 at scale 2
    // becomes scale 0.5, so 4096 by 500 pixels.
    if (side * scale > kPdfRasterMaxSide) scale = kPdfRasterMaxSide / side;
    // Rounding up keeps a partly covered last pixel, and the lower limit of 1 gives even a
    // hairline region a pixel to draw.
    const auto px = [&](double v) {
        return saturating_cast<std::uint32_t>(std::clamp(std::ceil(v * scale), 1.0, 4294967295.0));
    };
    return PdfRasterSize{scale, px(width), px(height)};
}

void pdf_rasterize_layer(PdfPainter& painter, PdfSurface& surface, NodeId id) {
    const auto bounds = render_node_visual_bounds(painter.document, id);
    if (!bounds) return;
    const auto region = within_clip(painter, *bounds);
    if (!region) return;
    const PdfRasterSize size =
        pdf_raster_size(pdf_raster_scale_option(painter.options.raster_scale), region->width(), region->height());
    const auto pixmap = render_node_isolated(painter.document, id, target_of(*region, size), false, &painter.over_budget);
    if (!pixmap) return;
    const Node* n = doc_node(painter.document, id);
    // The record itself stays normal; the node's blend mode goes in at drawing time, where it acts
    // against what the surface already holds.
    if (auto record = to_record(painter, *pixmap, *region, size, BlendMode::normal))
        pdf_draw_raster_image(painter, surface, *record, 1, n ? n->blend : BlendMode::normal);
}

std::optional<std::pair<std::vector<PdfRasterImage>, std::vector<PdfRasterImage>>> pdf_shadow_images(
    PdfPainter& painter, NodeId id) {
    const Node* n = doc_node(painter.document, id);
    if (!n) return std::nullopt;
    const Affine world = doc_node_world_transform(painter.document, id);
    // Shadow sizes are in node units but the region is in world units, so the reach is multiplied
    // by the mean scale. A uniform scale of 3 has determinant 9 and k = 3, turning a reach of 31
    // into 93, plus 1 of slack. A collapsed transform falls back to 1.
    double k = std::sqrt(std::fabs(world.determinant()));
    if (!(k > 0) || !std::isfinite(k)) k = 1;
    const auto bounds = doc_node_render_bounds(painter.document, id);
    if (!bounds) return std::nullopt;
    const auto region = within_clip(painter, bounds->inflate(k * shadow_reach(*n) + 1));
    if (!region) return std::nullopt;
    const PdfRasterSize size =
        pdf_raster_size(pdf_raster_scale_option(painter.options.raster_scale), region->width(), region->height());
    const auto layer = render_node_isolated(painter.document, id, target_of(*region, size), true, &painter.over_budget);
    if (!layer) return std::nullopt;
    // Read from right to left: node to world, region corner to the origin, then points to pixels.
    // It must match the grid of the layer render, or shadows would shift against their source.
    const Affine to_pixels =
        Affine::scale(size.scale, size.scale) * Affine::translate(-region->x0, -region->y0) * world;
    const ShadowSource source = render_shadow_source(painter.document, *n, *layer, to_pixels, size.scale);
    const auto geometry = render_node_path(painter.document, *n, 0);
    std::pair<std::vector<PdfRasterImage>, std::vector<PdfRasterImage>> out;
    for (const Effect& e : n->effects()) {
        if (!e.visible) continue;
        if (const auto* drop = std::get_if<DropShadow>(&e.kind)) {
            if (auto image = render_drop_shadow(source, *drop))
                if (auto record = to_record(painter, *image, *region, size, drop->blend)) out.first.push_back(*record);
        } else if (const auto* inner = std::get_if<InnerShadow>(&e.kind)) {
            std::optional<Pixmap> image;
            // A node with a path takes its inner shadow from that outline; a group without one
            // uses its rendered pixels instead. Other nodes without a path get no inner shadow.
            if (geometry)
                image = render_inner_shadow_for_path(OutlinePath{geometry->path, geometry->even_odd}, layer->width,
                                                     layer->height, to_pixels, size.scale, *inner);
            else if (n->is<GroupKind>())
                image = render_inner_shadow_for_layer(*layer, size.scale, *inner);
            if (image)
                if (auto record = to_record(painter, *image, *region, size, BlendMode::normal))
                    out.second.push_back(*record);
        }
    }
    return out;
}

std::optional<PdfRasterImage> pdf_backdrop_image(PdfPainter& painter, NodeId id) {
    const auto bounds = render_node_geometry_bounds(painter.document, id);
    if (!bounds) return std::nullopt;
    const auto region = within_clip(painter, *bounds);
    if (!region) return std::nullopt;
    const PdfRasterSize size =
        pdf_raster_size(pdf_raster_scale_option(painter.options.raster_scale), region->width(), region->height());
    const auto pixmap = render_backdrop_effect_image(painter.document, painter.page_ids, id, target_of(*region, size),
                                                     painter.clip_area);
    if (!pixmap) return std::nullopt;
    return to_record(painter, *pixmap, *region, size, BlendMode::normal);
}

void pdf_draw_raster_image(PdfPainter& painter, PdfSurface& surface, const PdfRasterImage& record, double opacity,
                           BlendMode blend) {
    const double w = record.image.width, h = record.image.height;
    // Zero is not a normal float, so this return also guards the divisions by w and h below.
    if (!std::isnormal(static_cast<float>(w)) || !std::isnormal(static_cast<float>(h))) return;
    // draw_image covers one unit per pixel, so the transform shrinks pixels to the world rectangle
    // before the page transform applies: 21 pixels placed 10.5 wide scale by 0.5.
    const Affine t = painter.page_transform * Affine::translate(record.place.x0, record.place.y0) *
                     Affine::scale((record.place.x1 - record.place.x0) / w, (record.place.y1 - record.place.y0) / h);
    if (!std::ranges::all_of(t.m, [](double v) { return std::isfinite(v) && std::fabs(v) < kRasterMaxCoordinate; })) return;
    const auto mode = pdf_blend_mode(blend);
    // NaN would survive the clamp, so it is turned into fully transparent first.
    const double alpha = std::isnan(opacity) ? 0 : std::clamp(opacity, 0.0, 1.0);
    // A group costs a form of its own, so a plain opaque image goes without one. The pops below
    // mirror the pushes: transform first, then group.
    const bool grouped = mode || alpha < 1;
    if (grouped) surface.push_group(mode, alpha);
    surface.push_transform(t);
    surface.draw_image(record.image);
    surface.pop();
    if (grouped) surface.pop();
}

}  // namespace zelto
