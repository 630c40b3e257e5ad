// Paints as PDF fills: device colours, gradients as shadings with stitched functions, images embedded once,
// tiling patterns, and the raster form of angular and diamond gradients.
#include "paint.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "zelto/base/saturate.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/fill.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/paint_shader.hpp"
#include "image.hpp"
#include "layer.hpp"
#include "raster.hpp"

namespace zelto {

namespace {

// How many patterns deep a source is drawn. Cells at depth 0 and 1 get content; one nested deeper
// stays empty. This also ends the recursion when a pattern's source is painted with itself,
// because draw_pattern_paint restarts the layer depth at 0.
constexpr std::uint32_t kPatternLevels = 2;

// Values outside 0..1 are clamped after scaling: 0.2 gives 51 and 1.5 gives 255. NaN is caught
// first and gives 0.
std::uint8_t channel_byte(float v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::uint8_t>(std::clamp(saturating_round<int>(static_cast<double>(v) * 255), 0, 255));
}

// NaN and infinity fail as well as coordinates at or past the limit.
bool finite_below(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < kPdfMaxCoordinate && std::fabs(p.y) < kPdfMaxCoordinate;
}

QPDFObjectHandle color_array(const PdfColor& c) {
    std::vector<QPDFObjectHandle> items;
    // Only the first n components are written: 1 for grey, 3 for RGB, 4 for CMYK.
    for (int i = 0; i < c.n; ++i) items.push_back(pdf_real(c.v[static_cast<std::size_t>(i)]));
    return QPDFObjectHandle::newArray(items);
}

// A gradient stop after conversion; the colour holds either device colour or, for the alpha
// shading, a single grey value.
struct StopValue {
    double offset = 0;
    PdfColor color;
};

// Exponential pieces between neighbouring stops, stitched over 0..1.
QPDFObjectHandle stitched_function(std::vector<StopValue> stops) {
    // Needs at least one stop, in rising order. The end colours are repeated at 0 and 1 so that
    // the pieces cover the whole domain: stops at 0.25 and 0.75 become 0, 0.25, 0.75, 1, which is
    // three pieces with bounds 0.25 and 0.75.
    if (stops.front().offset > 0) stops.insert(stops.begin(), StopValue{0, stops.front().color});
    if (stops.back().offset < 1) stops.push_back(StopValue{1, stops.back().color});
    std::vector<QPDFObjectHandle> functions, bounds, encode;
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        QPDFObjectHandle f = QPDFObjectHandle::newDictionary();
        f.replaceKey("/FunctionType", QPDFObjectHandle::newInteger(2));
        f.replaceKey("/Domain", QPDFObjectHandle::newArray({pdf_real(0), pdf_real(1)}));
        f.replaceKey("/C0", color_array(stops[i].color));
        f.replaceKey("/C1", color_array(stops[i + 1].color));
        // Exponent 1 makes the piece a straight blend from C0 to C1.
        f.replaceKey("/N", QPDFObjectHandle::newInteger(1));
        functions.push_back(f);
        // Bounds holds only the inner joints, one fewer than there are pieces; 0 and 1 come from
        // the domain.
        if (i > 0) bounds.push_back(pdf_real(stops[i].offset));
        // Each piece has its own domain of 0..1, so its stretch of the whole is mapped back onto
        // that.
        encode.push_back(pdf_real(0));
        encode.push_back(pdf_real(1));
    }
    QPDFObjectHandle f = QPDFObjectHandle::newDictionary();
    f.replaceKey("/FunctionType", QPDFObjectHandle::newInteger(3));
    f.replaceKey("/Domain", QPDFObjectHandle::newArray({pdf_real(0), pdf_real(1)}));
    f.replaceKey("/Functions", QPDFObjectHandle::newArray(functions));
    f.replaceKey("/Bounds", QPDFObjectHandle::newArray(bounds));
    f.replaceKey("/Encode", QPDFObjectHandle::newArray(encode));
    return f;
}

// Builds the shading in gradient space, where a linear axis runs from (0, 0) to (1, 0) and a
// radial one ends at the unit circle. The fill's to_layer matrix puts it in place.
QPDFObjectHandle shading(PdfObjects& objects, bool radial, const char* space, std::vector<StopValue> stops,
                         Point focal = {}, double focal_radius = 0) {
    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
    d.replaceKey("/ShadingType", QPDFObjectHandle::newInteger(radial ? 3 : 2));
    d.replaceKey("/ColorSpace", QPDFObjectHandle::newName(space));
    std::vector<QPDFObjectHandle> coords;
    // Radial: from the focal circle to the unit circle.
    for (double v : radial ? std::vector<double>{focal.x, focal.y, focal_radius, 0, 0, 1} : std::vector<double>{0, 0, 1, 0})
        coords.push_back(pdf_real(v));
    d.replaceKey("/Coords", QPDFObjectHandle::newArray(coords));
    d.replaceKey("/Function", stitched_function(std::move(stops)));
    // The end colours go on past both ends of the axis, so parts of the shape beyond the gradient
    // are still painted.
    d.replaceKey("/Extend", QPDFObjectHandle::newArray({QPDFObjectHandle::newBool(true), QPDFObjectHandle::newBool(true)}));
    return objects.qpdf().makeIndirectObject(d);
}

std::optional<PdfFill> gradient_fill(PdfObjects& objects, const Gradient& g, float opacity, double box_w, double box_h,
                                     PdfColorMode mode) {
    const double bw = std::max(box_w, 1e-6), bh = std::max(box_h, 1e-6);
    // Gradient points are fractions of the box. In a 200 × 100 box, from (0, 0.5), to (1, 0.5) and
    // width (0, 1) give f = (0, 50), u = (200, 0) and v = (0, 50).
    const Point f{g.from.x * bw, g.from.y * bh};
    const Point u{g.to.x * bw - f.x, g.to.y * bh - f.y};
    const Point v{g.width.x * bw - f.x, g.width.y * bh - f.y};
    if (!finite_below(f) || !finite_below(u) || !finite_below(v)) return std::nullopt;
    // Parallel or zero-length axes give a matrix without an inverse, so there is no fill. The
    // negated comparison also catches NaN.
    if (!(std::fabs(v.y * u.x - v.x * u.y) > 1e-12)) return std::nullopt;
    std::vector<ColorStop> sorted = doc_gradient_stops(g);
    if (sorted.empty()) return std::nullopt;
    if (sorted.size() == 1) sorted.push_back(sorted.front());
    std::vector<StopValue> colours, alphas;
    bool translucent = false;
    for (const ColorStop& s : sorted) {
        const double offset = std::isfinite(s.position) ? std::clamp(static_cast<double>(s.position), 0.0, 1.0) : 0;
        // The paint's opacity is folded into each stop: a stop alpha of 0.8 at opacity 0.5 becomes
        // 0.4.
        double alpha = static_cast<double>(s.color.a) * static_cast<double>(opacity);
        alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0;
        translucent = translucent || alpha < 1;
        colours.push_back({offset, pdf_color(s.color, mode)});
        alphas.push_back({offset, PdfColor{{alpha, 0, 0, 0}, 1}});
    }
    const bool radial = g.kind == GradientKind::radial;
    PdfShadingFill fill;
    // Linear gradients and unusable focal points fall back to the centre with radius 0.
    const Point focal = radial && finite_below(g.focal) ? g.focal : Point{};
    const double focal_radius = radial && finite_below({g.focal_radius, 0}) && g.focal_radius > 0 ? g.focal_radius : 0;
    fill.shading = shading(objects, radial, mode == PdfColorMode::Cmyk ? "/DeviceCMYK" : "/DeviceRGB", colours, focal,
                           focal_radius);
    // Transparency goes into a second, grey shading with the same offsets and geometry, so that it
    // lines up with the colours. It is left out when every stop is opaque.
    if (translucent) fill.alpha_shading = shading(objects, radial, "/DeviceGray", alphas, focal, focal_radius);
    // Columns u, v and f: gradient point (1, 0) lands on f + u, the gradient's "to" point.
    fill.to_layer = Affine{{u.x, u.y, v.x, v.y, f.x, f.y}};
    return fill;
}

// Takes in control points as well as end points, so the box may be larger than a curve but never
// cuts it. An empty path gives a zero rectangle, which pdf_draw_paint_raster turns away.
Rect bounds_of(const BezPath& path) {
    Rect r{};
    bool first = true;
    for (const PathEl& el : path)
        for (int i = 0; i < el.point_count(); ++i) {
            const Point p = el.p[static_cast<std::size_t>(i)];
            // The first point seeds the box; starting from the zero rectangle would pull the
            // origin in.
            r = first ? Rect{p.x, p.y, p.x, p.y} : r.union_point(p);
            first = false;
        }
    return r;
}

// Works in layer space: pdf_draw_paint has already pushed the layer's transform and any blend
// group.
void draw_image_paint(PdfPainter& painter, PdfSurface& surface, const PdfPath& path, bool even_odd,
                      const ImagePaint& ip, double opacity, double box_w, double box_h) {
    const auto image = pdf_image_for_paint(painter, ip);
    if (!image) return;
    const double w = image->width, h = image->height;
    // Zero is not a normal number, so an image without width or height leaves here.
    if (!std::isnormal(static_cast<float>(w)) || !std::isnormal(static_cast<float>(h))) return;
    const Affine place = render_image_paint_transform(ip, w, h, box_w, box_h);
    if (!pdf_transform_usable(place)) return;
    if (!(std::fabs(place.determinant()) > 1e-12)) return;
    if (opacity < 1) surface.push_group(std::nullopt, opacity);
    if (ip.scale_mode == ScaleMode::tile) {
        // The cell is one image in size, in image units; place then serves as the pattern's matrix
        // and carries size and position.
        surface.begin_cell(w, h);
        surface.draw_image(*image);
        const QPDFObjectHandle pattern = surface.end_cell(place);
        surface.fill_pattern(path, even_odd, pattern);
    } else {
        // The clip goes on before the placement because the path is in layer units and the image
        // in its own.
        surface.push_clip(path, even_odd);
        surface.push_transform(place);
        surface.draw_image(*image);
        surface.pop();
        surface.pop();
    }
    if (opacity < 1) surface.pop();
}

// A source with a visible effect somewhere in its subtree has no vector form.
bool pattern_has_effects(const Document& doc, const PatternPaint& pp) {
    const Node* source = doc_node(doc, pp.source);
    // False sends a missing or page source on to draw_pattern_paint, which draws nothing for it.
    if (!source || source->is<PageKind>()) return false;
    for (NodeId id : doc_subtree_ids(doc, source->id)) {
        const Node* n = doc_node(doc, id);
        if (n && std::ranges::any_of(n->effects(), [](const Effect& e) { return e.visible; })) return true;
    }
    return false;
}

void draw_pattern_paint(PdfPainter& painter, PdfSurface& surface, const PdfPath& path, bool even_odd,
                        const Paint& paint, const PatternPaint& pp, double box_w, double box_h) {
    const Node* source = doc_node(painter.document, pp.source);
    if (!source || source->is<PageKind>()) return;
    const auto tiling = doc_pattern_tiling(pp, source->width, source->height, box_w, box_h);
    if (!tiling) return;
    // pdf_draw_layer multiplies the source's own transform back in, so its inverse cancels it
    // here: a source at (300, 40) starts at the cell's origin, not 300 across. A transform with no
    // inverse is left uncancelled.
    const Affine inverse = source->transform.inverse().value_or(Affine{});
    surface.begin_cell(tiling->cell_width, tiling->cell_height);
    // Makes the cell's colours RGB and keeps backdrops out of it, as in a soft mask.
    ++painter.mask_depth;
    // Past the limit only the content is skipped; the cell that was begun is still ended and
    // filled.
    if (painter.pattern_depth < kPatternLevels) {
        ++painter.pattern_depth;
        for (const Point& off : tiling->offsets)
            pdf_draw_layer(painter, surface, source->id,
                           Affine::translate(off.x, off.y) * Affine::scale(tiling->scale, tiling->scale) * inverse, 0,
                           false);
        --painter.pattern_depth;
    }
    --painter.mask_depth;
    const QPDFObjectHandle pattern = surface.end_cell(Affine::translate(tiling->start_x, tiling->start_y));
    const double opacity = std::min(static_cast<double>(paint.opacity), 1.0);
    if (opacity < 1) surface.push_group(std::nullopt, opacity);
    surface.fill_pattern(path, even_odd, pattern);
    if (opacity < 1) surface.pop();
}

}  // namespace

// CMYK applies only outside masks and pattern cells. Colours and images must both ask here to end
// up in the same space.
PdfColorMode pdf_color_mode(const PdfPainter& painter) {
    return painter.options.print.cmyk && painter.mask_depth == 0 ? PdfColorMode::Cmyk : PdfColorMode::Rgb;
}

PdfColor pdf_color(const Color& c, PdfColorMode mode) {
    // RGB passes through bytes too, so both modes start from the same 8-bit steps.
    const std::uint8_t r = channel_byte(c.r), g = channel_byte(c.g), b = channel_byte(c.b);
    if (mode == PdfColorMode::Rgb) return PdfColor{{r / 255.0, g / 255.0, b / 255.0, 0}, 3};
    const auto cmyk = pdf_cmyk_bytes(r, g, b);
    return PdfColor{{cmyk[0] / 255.0, cmyk[1] / 255.0, cmyk[2] / 255.0, cmyk[3] / 255.0}, 4};
}

// Gives fills for solid, linear and radial paints only. None means either nothing to show or a
// kind that pdf_draw_paint handles by other means.
std::optional<PdfFill> pdf_fill_for_paint(PdfObjects& objects, const Paint& paint, double box_w, double box_h,
                                          PdfColorMode mode) {
    if (const auto* solid = std::get_if<SolidPaint>(&paint.kind)) {
        const double alpha = static_cast<double>(paint.opacity) * static_cast<double>(solid->color.a);
        if (!(alpha > 0)) return std::nullopt;
        // An infinite product passes the test above and ends up as alpha 0.
        return PdfSolidFill{pdf_color(solid->color, mode), std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0};
    }
    if (const auto* g = std::get_if<Gradient>(&paint.kind))
        if (g->kind == GradientKind::linear || g->kind == GradientKind::radial)
            return gradient_fill(objects, *g, std::min(paint.opacity, 1.0f), box_w, box_h, mode);
    return std::nullopt;
}

// Chooses the form of one paint: pixels for angular and diamond gradients and for patterns whose
// source has effects, otherwise an image, a tiling cell or a plain fill. The path and box are in
// layer space, and t maps them to the surface.
void pdf_draw_paint(PdfPainter& painter, PdfSurface& surface, const BezPath& bez, bool even_odd, const Paint& paint,
                    double box_w, double box_h, const Affine& t) {
    if (!paint.visible || !(paint.opacity > 0)) return;
    const double opacity = std::min(static_cast<double>(paint.opacity), 1.0);
    const auto path = pdf_path_from_bezpath(bez);
    if (!path) return;
    if (const auto* g = std::get_if<Gradient>(&paint.kind);
        g && (g->kind == GradientKind::angular || g->kind == GradientKind::diamond)) {
        // Leaves before any push, because the raster form opens its own blend group and transform.
        pdf_draw_paint_raster(painter, surface, bez, even_odd, paint, box_w, box_h, t);
        return;
    }
    if (const auto* pp = std::get_if<PatternPaint>(&paint.kind); pp && pattern_has_effects(painter.document, *pp)) {
        pdf_draw_paint_raster(painter, surface, bez, even_odd, paint, box_w, box_h, t);
        return;
    }
    const auto blend = pdf_blend_mode(paint.blend);
    // The group's opacity is 1 since each kind of paint applies the paint's opacity itself.
    if (blend) surface.push_group(blend, 1);
    surface.push_transform(t);
    if (const auto* ip = std::get_if<ImagePaint>(&paint.kind)) {
        draw_image_paint(painter, surface, *path, even_odd, *ip, opacity, box_w, box_h);
    } else if (const auto* pp = std::get_if<PatternPaint>(&paint.kind)) {
        draw_pattern_paint(painter, surface, *path, even_odd, paint, *pp, box_w, box_h);
    } else if (auto fill = pdf_fill_for_paint(painter.objects, paint, box_w, box_h, pdf_color_mode(painter))) {
        surface.fill(*path, even_odd, *fill);
    }
    surface.pop();
    if (blend) surface.pop();
}

// Renders the paint over the path's bounding box and shows the picture through the path as a clip,
// so the edge stays a vector while only the colours are pixels.
void pdf_draw_paint_raster(PdfPainter& painter, PdfSurface& surface, const BezPath& bez, bool even_odd,
                           const Paint& paint, double box_w, double box_h, const Affine& t) {
    const auto path = pdf_path_from_bezpath(bez);
    if (!path) return;
    const Rect r = bounds_of(bez);
    if (!r.is_finite() || !(r.width() > 0) || !(r.height() > 0)) return;
    // The square root of the area scale gives one factor for uneven transforms: 2 across and 8
    // down gives 4. A collapsed or infinite transform falls back to 1.
    double k = std::sqrt(std::fabs(t.determinant()));
    if (!(k > 0) || !std::isfinite(k)) k = 1;
    const PdfRasterSize size = pdf_raster_size(k * pdf_raster_scale_option(painter.options.raster_scale), r.width(),
                                               r.height());
    auto canvas = Pixmap::create(size.width, size.height);
    if (!canvas) return;
    const auto box = render_to_raster_path(pdf_rect_bezpath(r));
    if (!box) return;
    Paint plain = paint;
    // The blend is applied once, by the group around the finished image. Opacity stays in the
    // paint and so ends up in the pixels.
    plain.blend = BlendMode::normal;
    // Moves the box's corner to pixel 0: with x0 = 10 and scale 2, x = 15 lands on pixel 10.
    const Affine to_pixels = Affine::translate(-r.x0 * size.scale, -r.y0 * size.scale) * Affine::scale(size.scale, size.scale);
    // The layer's box, not the path's bounds, is passed on so that the gradient or pattern keeps
    // its place.
    render_fill_paints(*canvas, *box, std::span<const Paint>(&plain, 1), box_w, box_h, to_pixels, FillRule::nonZero, 0,
                       painter.document);
    const Bytes rgba = render_pixmap_to_rgba(*canvas);
    const auto image = pdf_image_from_rgba(painter.objects, pdf_color_mode(painter), rgba, size.width, size.height);
    if (!image) return;
    const auto blend = pdf_blend_mode(paint.blend);
    if (blend) surface.push_group(blend, 1);
    surface.push_transform(t);
    surface.push_clip(*path, even_odd);
    // Undoes to_pixels: pixel 10 at scale 2 is 5 units from x0 = 10, back at 15. It follows the
    // clip, whose path is in layer units.
    surface.push_transform(Affine::translate(r.x0, r.y0) * Affine::scale(1 / size.scale, 1 / size.scale));
    surface.draw_image(*image);
    surface.pop();
    surface.pop();
    surface.pop();
    if (blend) surface.pop();
}

}  // namespace zelto
