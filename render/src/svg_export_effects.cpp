// Effects as SVG: drop shadows and layer blurs as one filter per layer, and rendered images of
// what SVG can't draw (backdrop effects, whole layers).
#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "zelto/base/base64.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/outline_coverage.hpp"
#include "zelto/render/stroke_cache.hpp"
#include "zelto/render/svg_export_format.hpp"
#include "zelto/render/svg_export_writer.hpp"
#include "zelto/render/vector_export.hpp"

namespace zelto {

namespace {

using Shape = OutlinePath;

// Maps each path's own box through m and unites the results, so under rotation the answer can be
// looser than the true outline. Paths without a box are skipped, and nullopt means that none had
// one.
std::optional<Rect> shapes_box(const std::vector<Shape>& shapes, const Affine& m) {
    std::optional<Rect> box;
    for (const Shape& s : shapes) {
        const auto own = path_bbox(s.path);
        if (!own) continue;
        const Rect b = geom_affine_rect_bbox(m, *own);
        if (!box) box = b;
        else box = Rect{std::fmin(box->x0, b.x0), std::fmin(box->y0, b.y0), std::fmax(box->x1, b.x1), std::fmax(box->y1, b.y1)};
    }
    return box;
}

Rect grown(const Rect& r, double by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

// Writes all fills first and then, when a stroke is given, a second pass of outlines over them.
// The stroke sits centred on the path, so its width is twice the given distance: 3 becomes
// stroke-width 6, of which 3 reaches outside. As the path carries the transform, that distance is
// in the shape's own units.
std::string shape_paths(const std::vector<Shape>& shapes, const Affine& m, std::string_view fill,
                        std::optional<std::pair<std::string_view, double>> stroke) {
    std::string out;
    const std::string t = svg_matrix(m);
    for (const Shape& s : shapes)
        fmt::format_to(std::back_inserter(out), "<path transform=\"{}\" d=\"{}\" fill=\"{}\"{}/>", t, svg_path_data(s.path),
                       fill, s.even_odd ? " fill-rule=\"evenodd\"" : "");
    // A separate pass matters for the mask in spread_shape: a black outline has to land on top of
    // every white fill, including those of later shapes.
    if (stroke)
        for (const Shape& s : shapes)
            fmt::format_to(std::back_inserter(out),
                           "<path transform=\"{}\" d=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"{}\" "
                           "stroke-linejoin=\"miter\" stroke-miterlimit=\"4\"/>",
                           t, svg_path_data(s.path), stroke->first, svg_num(2 * stroke->second));
    return out;
}

std::string rect_element(const Rect& r, std::string_view fill) {
    return fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"/>", svg_num(r.x0), svg_num(r.y0),
                       svg_num(r.x1 - r.x0), svg_num(r.y1 - r.y0), fill);
}

// The shapes grown by a positive spread or shrunk by a negative one.
std::string spread_shape(SvgWriter& w, const std::vector<Shape>& shapes, double spread, const Affine& m,
                         std::string_view fill) {
    // A non-finite spread counts as zero, which leads to the plain shapes below.
    const double c = std::isfinite(spread) ? std::fabs(spread) : 0;
    // Growing needs no mask: an outline in the fill colour widens the shape by c on each side. A
    // size up to 1e-6 gets no outline at all.
    if (spread >= 0 || c <= 1e-6 || !std::isfinite(spread))
        return shape_paths(shapes, m, fill, c > 1e-6 ? std::optional(std::pair{fill, c}) : std::nullopt);
    // Shrinking can't be done by a stroke alone, so the shapes are painted through a mask of
    // themselves: white inside, with a black outline that hides the inner c units. For spread -3
    // the outline is 6 wide and its inner half removes 3. The box has 1 unit to spare so that the
    // mask region doesn't cut the edge.
    const Rect box = grown(shapes_box(shapes, m).value_or(Rect{}), 1);
    const std::string id = svg_new_id(w, "mask");
    fmt::format_to(std::back_inserter(w.definitions),
                   "<mask id=\"{}\" maskUnits=\"userSpaceOnUse\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\">{}</mask>", id,
                   svg_num(box.x0), svg_num(box.y0), svg_num(box.x1 - box.x0), svg_num(box.y1 - box.y0),
                   shape_paths(shapes, m, "white", std::pair{std::string_view("black"), c}));
    return fmt::format("<g mask=\"url(#{})\">{}</g>", id, shape_paths(shapes, m, fill, std::nullopt));
}

// Adds the offset to the translation part, so it acts after m and is measured in the output space,
// not in the shape's rotated or scaled axes.
Affine shifted(const Affine& m, Point offset) {
    Affine out = m;
    out.m[4] += offset.x;
    out.m[5] += offset.y;
    return out;
}

// A colour channel as text: NaN and infinity become 0, the rest is held within 0 to 1.
std::string effect_channel(float v) { return svg_num(static_cast<double>(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f))); }

}  // namespace

// Packs the layer's cover shapes into a small standalone SVG and embeds it as an feImage whose
// result is named "cover". svg_effect_filter and svg_blur_filter refer to that name when they cut
// a shadow away under the layer, so it must stay the same in all three. Returns nullopt when there
// are no cover shapes or their box is unusable.
std::optional<std::string> svg_cover_image(const Document& doc, const Node& node, const Affine& to_svg) {
    const auto shapes = render_shadow_cover_shapes(doc, node);
    if (!shapes) return std::nullopt;
    std::optional<Rect> box;
    for (const Shape& s : *shapes) {
        const auto own = path_bbox(s.path);
        if (!own) continue;
        const Rect b = geom_affine_rect_bbox(to_svg, *own);
        if (!box) box = b;
        else box = Rect{std::fmin(box->x0, b.x0), std::fmin(box->y0, b.y0), std::fmax(box->x1, b.x1), std::fmax(box->y1, b.y1)};
    }
    if (!box) return std::nullopt;
    // One unit of margin on every side: a box from 10 to 50 gives x = 9 and width = 51 - 9 = 42.
    const double x = box->x0 - 1, y = box->y0 - 1, width = box->x1 + 1 - x, height = box->y1 + 1 - y;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) || !(width > 0) ||
        !(height > 0))
        return std::nullopt;
    // The viewBox equals the box in output units and the feImage is placed at that same box, so
    // the paths can use to_svg unchanged and still line up with the filtered layer.
    std::string inner = fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"{} {} {} {}\" width=\"{}\" "
                                    "height=\"{}\">",
                                    svg_num(x), svg_num(y), svg_num(width), svg_num(height), svg_num(width), svg_num(height));
    const std::string m = svg_matrix(to_svg);
    // No fill is set: the default opaque black is enough, because the composite that reads this
    // image uses just its alpha.
    for (const Shape& s : *shapes)
        fmt::format_to(std::back_inserter(inner), "<path transform=\"{}\" d=\"{}\"{}/>", m, svg_path_data(s.path),
                       s.even_odd ? " fill-rule=\"evenodd\"" : "");
    inner += "</svg>";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(inner.data());
    return fmt::format("<feImage href=\"data:image/svg+xml;base64,{}\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" "
                       "preserveAspectRatio=\"none\" result=\"cover\"/>",
                       base64_encode({bytes, inner.size()}), svg_num(x), svg_num(y), svg_num(width), svg_num(height));
}

// Builds one filter holding the visible drop shadows and layer blur, appends it to the definitions
// and returns its id, or nullopt when nothing is left to draw. With spread_done set, shadows with
// a spread are left out, since svg_spread_shadows has drawn them as shapes and they would
// otherwise appear twice.
std::optional<std::string> svg_effect_filter(SvgWriter& w, const Node& node, bool spread_done, const Affine& to_svg) {
    std::vector<const Effect*> kept;
    for (const Effect& e : node.effects()) {
        if (!e.visible) continue;
        if (const auto* d = std::get_if<DropShadow>(&e.kind)) {
            if (spread_done && d->spread != 0) continue;
            kept.push_back(&e);
        } else if (std::holds_alternative<LayerBlur>(e.kind)) {
            kept.push_back(&e);
        }
    }
    if (kept.empty()) return std::nullopt;
    const std::string id = svg_new_id(w, "filter");
    std::string out;
    bool user_space = false;
    if (const auto box = doc_node_render_bounds(w.doc, node.id)) {
        const auto page_inv = svg_page_transform(w.doc, node, true).inverse();
        if (page_inv) {
            // The bounds are in page space, so they go back to the node's own space through
            // page_inv and from there to the output through to_svg.
            const Rect b = geom_affine_rect_bbox(to_svg * *page_inv, *box);
            // The square root of the determinant's size is the mean scale of the transform:
            // doubling both axes gives determinant 4 and scale 2, so an outset of 10 becomes 20.
            double scale = std::sqrt(std::fabs(to_svg.determinant()));
            if (!std::isfinite(scale)) scale = 1;
            const double m = render_effect_outset(node) * scale;
            const double x = b.x0 - m, y = b.y0 - m, width = (b.x1 + m) - x, height = (b.y1 + m) - y;
            if (std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height)) {
                fmt::format_to(std::back_inserter(out),
                               "<filter id=\"{}\" filterUnits=\"userSpaceOnUse\" x=\"{}\" y=\"{}\" width=\"{}\" "
                               "height=\"{}\" color-interpolation-filters=\"sRGB\">",
                               id, svg_num(x), svg_num(y), svg_num(width), svg_num(height));
                user_space = true;
            }
        }
    }
    // Without usable bounds the region is relative to the element: it starts half a size before it
    // and is twice as large. One of the two opening tags must be written, as everything below goes
    // inside it.
    if (!user_space)
        fmt::format_to(std::back_inserter(out),
                       "<filter id=\"{}\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\" "
                       "color-interpolation-filters=\"sRGB\">",
                       id);
    const auto cover = svg_cover_image(w.doc, node, to_svg);
    if (cover) out += *cover;
    // When there is no cover image, the layer's own alpha decides where a shadow is cut away.
    const std::string_view cover_name = cover ? "cover" : "SourceAlpha";
    std::vector<std::string> shadows;
    bool blur = false;
    // Results are named after the index in kept, which keeps them distinct within the filter. With
    // a blur at 0 and a shadow at 1, the shadow's result is s1 and its spread step s1m.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (const auto* d = std::get_if<DropShadow>(&kept[i]->kind)) {
            std::string morph, input = "SourceAlpha";
            if (d->spread != 0) {
                morph = fmt::format("<feMorphology in=\"SourceAlpha\" operator=\"{}\" radius=\"{}\" result=\"s{}m\"/>",
                                    d->spread > 0 ? "dilate" : "erode", svg_num(std::fabs(d->spread)), i);
                input = fmt::format("s{}m", i);
            }
            // Unless the shadow may show behind the layer, "out" keeps just the part outside the
            // cover. It reads and rewrites the same name, so the merge picks up the cut result.
            const std::string cut =
                d->show_behind ? ""
                               : fmt::format("<feComposite in=\"s{0}\" in2=\"{1}\" operator=\"out\" result=\"s{0}\"/>", i,
                                             cover_name);
            // Steps without an "in" take the result before them: offset, then blur, then colour.
            // The blur radius is twice the standard deviation, so radius 8 gives 4. The matrix
            // ignores the incoming colour, puts the shadow's red, green and blue in the constant
            // column and multiplies the alpha by the shadow's own.
            fmt::format_to(std::back_inserter(out),
                           "{}<feOffset in=\"{}\" dx=\"{}\" dy=\"{}\"/><feGaussianBlur stdDeviation=\"{}\"/>"
                           "<feColorMatrix type=\"matrix\" values=\"0 0 0 0 {} 0 0 0 0 {} 0 0 0 0 {} 0 0 0 {} 0\" "
                           "result=\"s{}\"/>{}",
                           morph, input, svg_num(d->offset.x), svg_num(d->offset.y), svg_num(d->radius / 2),
                           effect_channel(d->color.r), effect_channel(d->color.g), effect_channel(d->color.b), effect_channel(d->color.a), i, cut);
            shadows.push_back(fmt::format("s{}", i));
        } else if (const auto* b = std::get_if<LayerBlur>(&kept[i]->kind)) {
            // The clamp bounds the radius, and a non-finite one means no blurring. The blur starts
            // from SourceGraphic, so the shadows are not softened by it.
            const double r = std::isfinite(b->radius) ? std::clamp(b->radius, 0.0, 10000.0) : 0.0;
            fmt::format_to(std::back_inserter(out),
                           "<feGaussianBlur in=\"SourceGraphic\" stdDeviation=\"{}\" result=\"blur\"/>", svg_num(r / 2));
            blur = true;
        }
    }
    // Merge nodes stack from bottom to top: shadows in effect order, then the layer itself,
    // blurred or not.
    out += "<feMerge>";
    for (const std::string& s : shadows) fmt::format_to(std::back_inserter(out), "<feMergeNode in=\"{}\"/>", s);
    fmt::format_to(std::back_inserter(out), "<feMergeNode in=\"{}\"/></feMerge></filter>", blur ? "blur" : "SourceGraphic");
    w.definitions += out;
    return id;
}

// A filter for content that is already offset and coloured: an optional blur, then an optional cut
// by the cover. The box becomes the filter region, so the caller must have included room for the
// blur. Returns nullopt when there is neither step, and callers then leave out the filter
// attribute.
std::optional<std::string> svg_blur_filter(SvgWriter& w, double radius, const Rect& box,
                                           const std::optional<std::string>& cover) {
    const bool blur = std::isfinite(radius) && radius > 0;
    if (!blur && !cover) return std::nullopt;
    const std::string id = svg_new_id(w, "filter");
    fmt::format_to(std::back_inserter(w.definitions),
                   "<filter id=\"{}\" filterUnits=\"userSpaceOnUse\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" "
                   "color-interpolation-filters=\"sRGB\">",
                   id, svg_num(box.x0), svg_num(box.y0), svg_num(box.x1 - box.x0), svg_num(box.y1 - box.y0));
    if (blur) fmt::format_to(std::back_inserter(w.definitions), "<feGaussianBlur stdDeviation=\"{}\" result=\"b\"/>", svg_num(radius / 2));
    // The input is named explicitly because the cover image comes in between and would otherwise
    // become the default input.
    if (cover)
        fmt::format_to(std::back_inserter(w.definitions), "{}<feComposite in=\"{}\" in2=\"cover\" operator=\"out\"/>", *cover,
                       blur ? "b" : "SourceGraphic");
    w.definitions += "</filter>";
    return id;
}

// Draws each visible shadow that has a spread as real geometry, through spread_shape, instead of
// through feMorphology. It appends to the body at once, so it has to run before the layer's own
// content for the shadows to lie beneath it. False means nothing was drawn and such shadows still
// need svg_effect_filter.
bool svg_spread_shadows(SvgWriter& w, const Node& node, const Affine& to_svg) {
    const bool spread = std::ranges::any_of(node.effects(), [](const Effect& e) {
        const auto* d = std::get_if<DropShadow>(&e.kind);
        return e.visible && d && d->spread != 0;
    });
    if (!spread) return false;
    const std::vector<Shape> shapes = render_shadow_shapes(w.doc, node, true);
    if (shapes.empty()) return false;
    for (const Effect& e : node.effects()) {
        const auto* d = std::get_if<DropShadow>(&e.kind);
        if (!e.visible || !d || d->spread == 0 || !std::isfinite(d->offset.x) || !std::isfinite(d->offset.y)) continue;
        const Affine moved = shifted(to_svg, d->offset);
        const auto box = shapes_box(shapes, moved);
        std::string filter;
        if (box) {
            // The blur reaches three standard deviations, which is 1.5 times the radius, and a
            // mitre with limit 4 can reach 4 times the spread from its corner. Spread 5 and radius
            // 10 give 20 + 15 + 2 = 37.
            const Rect area = grown(*box, 4 * std::fabs(d->spread) + 1.5 * std::fabs(d->radius) + 2);
            // The cover uses to_svg without the offset: the cut belongs where the layer is, not
            // where its shadow falls.
            const auto cover = d->show_behind ? std::nullopt : svg_cover_image(w.doc, node, to_svg);
            if (auto id = svg_blur_filter(w, d->radius, area, cover)) filter = fmt::format(" filter=\"url(#{})\"", *id);
        }
        const std::string body = spread_shape(w, shapes, d->spread, moved, "#" + doc_color_hex6(d->color));
        // The shadow stands outside the layer's own group here, so the layer's opacity is
        // multiplied in: 0.5 with a shadow alpha of 0.4 gives 0.2.
        const double opacity = std::clamp(static_cast<double>(node.opacity), 0.0, 1.0) *
                               std::clamp(std::isfinite(d->color.a) ? static_cast<double>(d->color.a) : 0.0, 0.0, 1.0);
        // The filter sits on the inner group, so clip, blend mode and opacity apply to the
        // finished, blurred shadow.
        fmt::format_to(std::back_inserter(w.body), "<g opacity=\"{}\"{}{}><g{}>{}</g></g>", svg_num(opacity),
                       svg_blend_style(d->blend), svg_clip_attr(w.clip), filter, body);
    }
    return true;
}

// Paints an inner shadow as a coloured rectangle with a shifted hole in the form of the shape,
// blurs it and clips it to the unshifted shape. What remains is the band where the hole doesn't
// cover the shape.
void svg_inner_shadow(SvgWriter& w, const BezPath& shape, bool even_odd, const InnerShadow& shadow,
                      const Affine& to_svg) {
    if (!std::isfinite(shadow.offset.x) || !std::isfinite(shadow.offset.y)) return;
    const auto own = path_bbox(shape);
    if (!own) return;
    // The rectangle's outer rim is blurred too, and the margin keeps that fade outside the clip.
    // Radius 8, no spread and offset (0, 4) give 12 + 0 + 4 + 2 = 18.
    const Rect box = grown(geom_affine_rect_bbox(to_svg, *own),
                           1.5 * std::fabs(shadow.radius) + 4 * std::fabs(shadow.spread) +
                               std::max(std::fabs(shadow.offset.x), std::fabs(shadow.offset.y)) + 2);
    const std::string clip = svg_new_id(w, "clip");
    const std::string d = svg_path_data(shape);
    fmt::format_to(std::back_inserter(w.definitions), "<clipPath id=\"{}\"><path transform=\"{}\" d=\"{}\"{}/></clipPath>", clip,
                   svg_matrix(to_svg), d, even_odd ? " clip-rule=\"evenodd\"" : "");
    const std::vector<Shape> one{{shape, even_odd}};
    // The sign is reversed because a larger spread must make the hole smaller and the band wider:
    // spread 3 shrinks the hole by 3. This call may add a mask of its own to the definitions, so
    // it comes before the mask that uses it.
    const std::string hole = spread_shape(w, one, -shadow.spread, shifted(to_svg, shadow.offset), "black");
    const std::string mask = svg_new_id(w, "mask");
    fmt::format_to(std::back_inserter(w.definitions),
                   "<mask id=\"{}\" maskUnits=\"userSpaceOnUse\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\">{}{}</mask>", mask,
                   svg_num(box.x0), svg_num(box.y0), svg_num(box.x1 - box.x0), svg_num(box.y1 - box.y0),
                   rect_element(box, "white"), hole);
    std::string filter;
    if (auto id = svg_blur_filter(w, shadow.radius, box, std::nullopt)) filter = fmt::format(" filter=\"url(#{})\"", *id);
    // The nesting sets the order: mask first, then blur and opacity, and the clip last, which
    // leaves the shape's edge sharp.
    fmt::format_to(std::back_inserter(w.body), "<g clip-path=\"url(#{})\"><g opacity=\"{}\"{}><g mask=\"url(#{})\">{}</g></g></g>",
                   clip, effect_channel(shadow.color.a), filter, mask, rect_element(box, "#" + doc_color_hex6(shadow.color)));
}

// Embeds a pixmap as a PNG image element placed by the target it was rendered for. Returns nullopt
// for an image without a visible pixel or when encoding fails. The attrs text must bring its own
// leading space.
std::optional<std::string> svg_raster_image(const SvgWriter& w, const Pixmap& pixmap, const RenderTarget& target,
                                            std::string_view attrs) {
    if (pixmap.data.size() < 4) return std::nullopt;
    bool painted = false;
    // Every fourth byte from index 3 is a pixel's alpha, and one non-zero value is enough.
    for (std::size_t i = 3; i < pixmap.data.size(); i += 4)
        if (pixmap.data[i] != 0) {
            painted = true;
            break;
        }
    if (!painted) return std::nullopt;
    const auto png = render_encode_png(pixmap);
    if (!png) return std::nullopt;
    // Pixels go back to document units, then to the target's origin and through the root
    // transform. At scale 2 an image 200 pixels wide covers 100 units. The lower bound prevents a
    // division by zero.
    const double inv = 1 / std::max(target.scale, 1e-9);
    const Affine place = w.root * Affine::translate(target.x, target.y) * Affine::scale(inv, inv);
    return fmt::format("<image transform=\"{}\" width=\"{}\" height=\"{}\"{} href=\"data:image/png;base64,{}\"/>",
                       svg_matrix(place), pixmap.width, pixmap.height, attrs, base64_encode(*png));
}

// Renders the node's backdrop effect to pixels over its geometry bounds and returns it as an image
// element. Empty or non-finite bounds give nullopt.
std::optional<std::string> svg_backdrop_image(SvgWriter& w, const Node& node, std::optional<double> opacity) {
    const auto box = render_node_geometry_bounds(w.doc, node.id);
    if (!box || !std::isfinite(box->width()) || !std::isfinite(box->height()) || !(box->width() > 0) ||
        !(box->height() > 0))
        return std::nullopt;
    double scale = 2;
    const double side = std::max(box->width(), box->height());
    // Two pixels per unit unless the longer side would pass the limit. Then the scale is lowered
    // so that this side comes out at the limit.
    if (2 * side > kSvgRasterMaxSide) scale = kSvgRasterMaxSide / side;
    // Rounds up so that a partly covered last pixel is kept: 10.3 units at scale 2 become 21
    // pixels. The clamp comes before the cast because converting an out-of-range double to an
    // integer is undefined.
    const auto px = [&](double v) {
        return static_cast<std::uint32_t>(std::clamp(std::ceil(scale * v), 1.0, 4294967295.0));
    };
    const RenderTarget target{box->x0, box->y0, scale, px(box->width()), px(box->height())};
    const auto pixmap = render_backdrop_effect_image(w.doc, w.export_ids, node.id, target, std::nullopt);
    if (!pixmap) return std::nullopt;
    const std::string attrs =
        opacity && *opacity < 0.999 ? fmt::format(" opacity=\"{}\"", svg_num(*opacity)) : std::string{};
    return svg_raster_image(w, *pixmap, target, attrs);
}

}  // namespace zelto
