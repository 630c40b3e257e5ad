// Paints as fill attributes (colours, gradients, image and pattern fills) and strokes as SVG strokes.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <variant>

#include <fmt/format.h>

#include "zelto/base/base64.hpp"
#include "zelto/curves/arc.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/render/paint_shader.hpp"
#include "zelto/render/svg_export_format.hpp"
#include "zelto/render/svg_export_writer.hpp"

namespace zelto {

namespace {

// Ordered like BlendMode from its third value on: svg_blend_name subtracts 2 from the mode, so
// value 3 gives index 1, "multiply". A change to the enum's order must be repeated here.
constexpr std::array<std::string_view, 17> kBlendNames = {
    "darken",     "multiply",   "plus-darker", "color-burn", "lighten",    "screen",
    "plus-lighter", "color-dodge", "overlay",  "soft-light", "hard-light", "difference",
    "exclusion",  "hue",        "saturation",  "color",      "luminosity",
};

// Opacities from 0.999 up count as opaque and get no attribute. The negated test sends NaN the
// same way.
std::string opacity_attr(float opacity) {
    if (!(opacity < 0.999f)) return {};
    return fmt::format(" fill-opacity=\"{}\"", svg_num(static_cast<double>(opacity)));
}

std::string hex(const Color& c) { return "#" + doc_color_hex6(c); }

// Writes the gradient to the definitions and returns the fill attributes that refer to it. The
// paint's opacity is folded into each stop, so no fill-opacity is returned: adding one would apply
// it twice. A stop alpha of 0.5 under opacity 0.5 becomes 0.25.
std::string gradient_attrs(SvgWriter& w, const Paint& paint, const Gradient& g, double bw, double bh) {
    const std::string id = svg_new_id(w, "paint");
    std::string stops;
    for (const ColorStop& s : doc_gradient_stops(g)) {
        const float alpha = s.color.a * paint.opacity;
        fmt::format_to(std::back_inserter(stops), "<stop offset=\"{}\" stop-color=\"{}\"{}/>",
                       svg_num(static_cast<double>(s.position)), hex(s.color),
                       alpha < 0.999f ? fmt::format(" stop-opacity=\"{}\"", svg_num(static_cast<double>(alpha))) : "");
    }
    // The handles are fractions of the box and are scaled to its size: 0.5 of a width of 200 is
    // 100.
    const Point f{g.from.x * bw, g.from.y * bh}, t{g.to.x * bw, g.to.y * bh}, wd{g.width.x * bw, g.width.y * bh};
    if (g.kind == GradientKind::linear) {
        fmt::format_to(std::back_inserter(w.definitions),
                       "<linearGradient id=\"{}\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" "
                       "gradientUnits=\"userSpaceOnUse\">{}</linearGradient>",
                       id, svg_num(f.x), svg_num(f.y), svg_num(t.x), svg_num(t.y), stops);
    } else {
        // Angular and diamond gradients have no SVG form: drawn radial over the handles' ellipse.
        const Affine m{{t.x - f.x, t.y - f.y, wd.x - f.x, wd.y - f.y, f.x, f.y}};
        std::string focal;
        // The focal point is given in the unit circle's space, so it is written as it is and the
        // gradientTransform places it.
        if (g.kind == GradientKind::radial && g.focal != Point{})
            focal = fmt::format(" fx=\"{}\" fy=\"{}\"", svg_num(g.focal.x), svg_num(g.focal.y));
        if (g.kind == GradientKind::radial && g.focal_radius != 0) focal += fmt::format(" fr=\"{}\"", svg_num(g.focal_radius));
        fmt::format_to(std::back_inserter(w.definitions),
                       "<radialGradient id=\"{}\" cx=\"0\" cy=\"0\" r=\"1\"{} gradientUnits=\"userSpaceOnUse\" "
                       "gradientTransform=\"{}\">{}</radialGradient>",
                       id, focal, svg_matrix(m), stops);
    }
    return fmt::format("fill=\"url(#{})\"{}", id, svg_blend_style(paint.blend));
}

// Recognises an image by its leading bytes. Each size test comes first, so that no byte past the
// end is read. An empty result tells image_attrs to decode the data and encode it again as PNG.
std::string_view mime_of(std::span<const std::uint8_t> b) {
    if (b.size() >= 4 && b[0] == 0x89 && b[1] == 0x50 && b[2] == 0x4E && b[3] == 0x47) return "image/png";
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xD8) return "image/jpeg";
    if (b.size() >= 3 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') return "image/gif";
    if (b.size() >= 13 && b[8] == 'W' && b[9] == 'E' && b[10] == 'B' && b[11] == 'P') return "image/webp";
    return {};
}

// Defines a pattern with the image inside and returns a fill that refers to it. Returns nullopt
// when the image id is unknown or when its data has to be converted and that fails.
std::optional<std::string> image_attrs(SvgWriter& w, const Paint& paint, const ImagePaint& image, double bw,
                                       double bh) {
    const auto& table = *w.doc.image_index;
    const auto it = table.find(image.image);
    if (it == table.end()) return std::nullopt;
    // Both ids are taken before the bytes are looked at, so they stay taken when the fill is dropped.
    const std::string pattern_id = svg_new_id(w, "pattern");
    const std::string image_id = svg_new_id(w, "image");
    const ImageEntry& entry = it->second;
    static const std::vector<std::uint8_t> kNone;
    const std::span<const std::uint8_t> stored = entry.data ? std::span<const std::uint8_t>(*entry.data) : kNone;
    std::string_view mime = mime_of(stored);
    std::string data;
    // Data in a recognised format is embedded byte for byte, without being decoded here.
    if (!mime.empty()) {
        data = base64_encode(stored);
    } else {
        const auto decoded = render_decode_image(stored, ColorProfile::srgb);
        if (!decoded) return std::nullopt;
        const auto png = render_encode_png(decoded->pixmap);
        if (!png) return std::nullopt;
        mime = "image/png";
        data = base64_encode(*png);
    }
    const double iw = entry.width, ih = entry.height;
    const Affine place = render_image_paint_transform(image, iw, ih, bw, bh);
    // An SVG pattern repeats by nature. In tile mode the cell equals the image. In the other modes
    // the cell is four times as large each way, so a 100-wide image is followed by 300 empty units
    // before the next copy.
    const double tile = image.scale_mode == ScaleMode::tile ? 1 : 4;
    fmt::format_to(std::back_inserter(w.definitions),
                   "<pattern id=\"{}\" patternUnits=\"userSpaceOnUse\" width=\"{}\" height=\"{}\" "
                   "patternTransform=\"{}\"><image id=\"{}\" width=\"{}\" height=\"{}\" href=\"data:{};base64,{}\"/>"
                   "</pattern>",
                   pattern_id, svg_num(tile * iw), svg_num(tile * ih), svg_matrix(place), image_id, entry.width,
                   entry.height, mime, data);
    return fmt::format("fill=\"url(#{})\"{}{}", pattern_id, opacity_attr(paint.opacity), svg_blend_style(paint.blend));
}

// Fills with repeated copies of another node. The cell holds the node's own SVG, or a rendered PNG
// when something in the source's subtree has a visible effect. Returns nullopt for a missing
// source, a page or a tiling that can't be made.
std::optional<std::string> pattern_attrs(SvgWriter& w, const Paint& paint, const PatternPaint& pattern, double bw,
                                         double bh) {
    const Node* source = doc_node(w.doc, pattern.source);
    if (!source || source->is<PageKind>()) return std::nullopt;
    bool raster = false;
    for (NodeId id : doc_subtree_ids(w.doc, source->id)) {
        const Node* n = doc_node(w.doc, id);
        if (n && std::ranges::any_of(n->effects(), [](const Effect& e) { return e.visible; })) {
            raster = true;
            break;
        }
    }
    std::string content;
    double cell_w = 0, cell_h = 0, start_x = 0, start_y = 0;
    if (raster) {
        const auto tile = render_pattern_tile(w.doc, pattern, bw, bh, 2.0, 0);
        if (!tile || !tile->tile) return std::nullopt;
        const auto png = render_encode_png(*tile->tile);
        if (!png) return std::nullopt;
        cell_w = tile->cell_width;
        cell_h = tile->cell_height;
        start_x = tile->start_x;
        start_y = tile->start_y;
        // The image is sized in cell units rather than pixels, and without a preserved aspect
        // ratio it fills the cell exactly, which avoids gaps between repeats.
        content = fmt::format("<image width=\"{}\" height=\"{}\" preserveAspectRatio=\"none\" "
                              "href=\"data:image/png;base64,{}\"/>",
                              svg_num(cell_w), svg_num(cell_h), base64_encode(*png));
    } else {
        const auto layout = doc_pattern_tiling(pattern, source->width, source->height, bw, bh);
        if (!layout) return std::nullopt;
        cell_w = layout->cell_width;
        cell_h = layout->cell_height;
        start_x = layout->start_x;
        start_y = layout->start_y;
        // Undoes the source's own placement, so that each copy starts from the cell's origin. If
        // it can't be inverted, the pattern is still written, with an empty cell.
        const auto inverse = source->transform.inverse();
        // Content two levels down is left empty, so a source that holds its own pattern ends.
        if (render_pattern_depth() < kPatternNestingLimit && inverse) {
            // svg_write_node appends to w.body, so the outer body is set aside while the cell is
            // written. The destructor puts it back and lowers the depth, also when an exception
            // leaves the block.
            struct Nested {
                SvgWriter& w;
                std::string body;
                explicit Nested(SvgWriter& writer) : w(writer), body(std::exchange(writer.body, {})) { ++render_pattern_depth(); }
                ~Nested() {
                    --render_pattern_depth();
                    std::swap(w.body, body);
                }
            };
            Nested nested(w);
            for (const Point& p : layout->offsets)
                svg_write_node(w, source->id,
                               Affine::translate(p.x, p.y) * Affine::scale(layout->scale, layout->scale) * *inverse, 0);
            // Has to happen while nested is alive, as its destructor swaps the outer body back
            // into w.body.
            content = std::move(w.body);
        }
    }
    // The definition is written after the content, so whatever the copies define comes before it.
    const std::string id = svg_new_id(w, "pattern");
    fmt::format_to(std::back_inserter(w.definitions),
                   "<pattern id=\"{}\" patternUnits=\"userSpaceOnUse\" width=\"{}\" height=\"{}\" "
                   "patternTransform=\"translate({} {})\">{}</pattern>",
                   id, svg_num(cell_w), svg_num(cell_h), svg_num(start_x), svg_num(start_y), content);
    return fmt::format("fill=\"url(#{})\"{}{}", id, opacity_attr(paint.opacity), svg_blend_style(paint.blend));
}

// The caps that stroke-linecap can express. With another one, svg_stroke_paths gives up.
bool plain_cap(StrokeCap c) { return c == StrokeCap::None || c == StrokeCap::Round || c == StrokeCap::Square; }

// The outline a centred stroke of the offset shape follows, for inside and outside strokes.
std::optional<BezPath> offset_outline(const Node& node, double k) {
    const double w = node.width + 2 * k, h = node.height + 2 * k;
    if (!(w > 0) || !(h > 0)) return std::nullopt;
    if (node.is<FrameKind>() || node.is<RectangleKind>() || node.is<ComponentKind>() || node.is<InstanceKind>()) {
        const Corners& corners = node.corners();
        if (corners.smoothing != 0) return std::nullopt;
        std::array<double, 4> radii{};
        for (std::size_t i = 0; i < 4; ++i) {
            const double r = corners.radii[i];
            // Rounded corners keep their centre, so the radius changes by k, while square corners
            // stay square. With k = -5 a radius of 8 becomes 3. A radius of 4 would be negative,
            // and the function gives up.
            radii[i] = r > 0 ? r + k : 0;
            if (r > 0 && !(radii[i] > 0)) return std::nullopt;
            radii[i] = std::min(std::fabs(radii[i]), std::min(w, h) / 2);
        }
        BezPath path = geom_rounded_rect_path(w, h, radii, 0);
        for (PathEl& el : path.elements_mut())
            for (int i = 0; i < el.point_count(); ++i) {
                Point& p = el.p[static_cast<std::size_t>(i)];
                // The path was built from the origin, and moving it by -k centres it on the node
                // again.
                p = {p.x - k, p.y - k};
            }
        return path;
    }
    if (const auto* e = node.as<EllipseKind>()) {
        // Rings and partial arcs are refused. The tolerance accepts a full turn that is off by
        // rounding.
        if (e->inner != 0 || !(std::fabs(e->sweep) >= 2 * std::numbers::pi - 1e-9)) return std::nullopt;
        return ellipse_path({node.width / 2, node.height / 2}, {std::fabs(w / 2), std::fabs(h / 2)}, 0, 0.1);
    }
    return std::nullopt;
}

// The search goes on after the inserted text, so a replacement that contains the search text can't
// loop. The search text must not be empty.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

// Returns an empty name for the first two modes and for values past the table, and svg_blend_style
// then writes nothing.
std::string_view svg_blend_name(BlendMode mode) {
    const auto i = static_cast<std::size_t>(mode);
    if (i < 2 || i - 2 >= kBlendNames.size()) return {};
    return kBlendNames[i - 2];
}

std::string svg_blend_style(BlendMode mode) {
    const std::string_view name = svg_blend_name(mode);
    if (name.empty()) return {};
    return fmt::format(" style=\"mix-blend-mode:{}\"", name);
}

// Turns one paint into attributes that start with "fill=", adding definitions where needed.
// Returns nullopt for a paint that is hidden, has no positive opacity or can't be built, and the
// paint is then skipped.
std::optional<std::string> svg_paint_attrs(SvgWriter& w, const Paint& paint, double box_width, double box_height) {
    if (!paint.visible || !(paint.opacity > 0)) return std::nullopt;
    // For a solid paint its opacity and the colour's alpha become one fill-opacity: 0.5 and 0.5
    // give 0.25.
    if (const auto* solid = std::get_if<SolidPaint>(&paint.kind))
        return fmt::format("fill=\"{}\"{}{}", hex(solid->color), opacity_attr(paint.opacity * solid->color.a),
                           svg_blend_style(paint.blend));
    if (const auto* g = std::get_if<Gradient>(&paint.kind)) return gradient_attrs(w, paint, *g, box_width, box_height);
    if (const auto* image = std::get_if<ImagePaint>(&paint.kind))
        return image_attrs(w, paint, *image, box_width, box_height);
    if (const auto* pattern = std::get_if<PatternPaint>(&paint.kind))
        return pattern_attrs(w, paint, *pattern, box_width, box_height);
    return std::nullopt;
}

// Writes the node's stroke as real SVG strokes, one path per paint. Nullopt means that SVG's
// stroke attributes can't express it, while an empty string means they could but no paint gave a
// result. The refusals come before any paint is turned into attributes, so a refused stroke leaves
// no definitions behind.
std::optional<std::string> svg_stroke_paths(SvgWriter& w, const Node& node, const Affine& to_svg) {
    const StrokeProps& s = node.stroke();
    if (s.sides || (s.width_profile && !s.width_profile->points.empty()) || s.brush) return std::nullopt;
    if (!plain_cap(s.cap_start) || !plain_cap(s.cap_end)) return std::nullopt;
    // A cap or join set on a single vertex can't be expressed, because SVG has one setting for the
    // whole path.
    if (const auto* v = node.as<VectorKind>())
        if (std::ranges::any_of(v->network.vertices, [](const Vertex& x) { return x.cap || x.join; })) return std::nullopt;
    if (!std::isfinite(s.weight) || !(s.weight > 0)) return std::nullopt;

    std::optional<BezPath> outline;
    if (s.align == StrokeAlign::Center) {
        if (node.is<GroupKind>() || node.is<TextData>() || node.is<BooleanOpKind>()) return std::nullopt;
        outline = doc_node_geometry(node);
    } else {
        // An SVG stroke is centred on its path, so inside and outside strokes follow an outline
        // moved by half the weight. Its length differs from the original's, so dashes would fall
        // elsewhere, and dashed strokes are refused.
        if (!s.dashes.empty()) return std::nullopt;
        outline = offset_outline(node, s.align == StrokeAlign::Inside ? -s.weight / 2 : s.weight / 2);
    }
    if (!outline) return std::nullopt;

    std::string cap;
    if (s.cap_start == StrokeCap::Round) cap = " stroke-linecap=\"round\"";
    else if (s.cap_start == StrokeCap::Square) cap = " stroke-linecap=\"square\"";
    std::string join;
    if (s.join == StrokeJoin::Bevel) join = " stroke-linejoin=\"bevel\"";
    else if (s.join == StrokeJoin::Round) join = " stroke-linejoin=\"round\"";
    else if (!(std::fabs(s.miter_limit - 4) <= 1e-9))
        join = fmt::format(" stroke-miterlimit=\"{}\"", svg_num(std::max(s.miter_limit, 1.0)));
    std::string dash;
    if (!s.dashes.empty()) {
        dash = " stroke-dasharray=\"";
        for (std::size_t i = 0; i < s.dashes.size(); ++i) {
            if (i) dash += ' ';
            svg_append_num(dash, s.dashes[i]);
        }
        dash += '"';
    }
    const std::string m = svg_matrix(to_svg), d = svg_path_data(*outline), weight = svg_num(s.weight);
    std::string out;
    for (const Paint& p : node.strokes()) {
        // The paint's box is the node's size, not that of the moved outline, so gradients and
        // images stay where the node has them.
        auto attrs = svg_paint_attrs(w, p, node.width, node.height);
        if (!attrs) continue;
        // Paints come back as fill attributes and are renamed for the stroke: fill="#ff0000"
        // fill-opacity="0.5" becomes stroke="#ff0000" stroke-opacity="0.5". This relies on
        // svg_paint_attrs keeping exactly these spellings.
        replace_all(*attrs, "fill-opacity=", "stroke-opacity=");
        if (const auto at = attrs->find("fill="); at != std::string::npos) attrs->replace(at, 5, "stroke=");
        fmt::format_to(std::back_inserter(out), "<path transform=\"{}\" d=\"{}\" fill=\"none\" {} stroke-width=\"{}\"{}{}{}/>",
                       m, d, *attrs, weight, cap, join, dash);
    }
    return out;
}

}  // namespace zelto
