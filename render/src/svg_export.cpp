// Layers as one SVG document: the entry and the node writer.
#include "zelto/render/svg_export.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/backdrop.hpp"
#include "zelto/render/export_check.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/stroke_cache.hpp"
#include "zelto/render/svg_export_format.hpp"
#include "zelto/render/svg_export_writer.hpp"
#include "zelto/render/noise_effect.hpp"
#include "zelto/render/vector_export.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {

namespace {

bool finite_rect(const Rect& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

bool isolating_container(const Node& n) {
    return n.is<PageKind>() || n.is<FrameKind>() || n.is<GroupKind>() || n.is<SectionKind>() ||
           n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>();
}
// Narrower than isolating_container: pages, groups and sections can isolate their content but do
// not clip it.
bool clipping_container(const Node& n) {
    return n.is<FrameKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>();
}
// Also used by write_outlined_strokes to decide whether stroke alignment counts, since a shape
// without an inside has no inner or outer edge.
bool kind_has_fills(const Node& n) {
    if (n.is<LineKind>()) return false;
    if (const auto* v = n.as<VectorKind>()) return !v->network.regions.empty();
    return true;
}

// Whitespace and control characters become "_", at most 200 characters, "layer" when empty.
std::string layer_id_base(std::string_view name) {
    std::string out;
    std::size_t i = 0, count = 0;
    // The limit counts decoded characters, not bytes, so 200 three-byte letters give an id of 600
    // bytes.
    while (i < name.size() && count < 200) {
        char32_t c = 0;
        i += utf8_decode_at(name, i, c);
        const bool blank = c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
                           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0x85;
        if (blank) out += '_';
        else utf8_append(out, c);
        ++count;
    }
    if (out.empty()) out = "layer";
    return out;
}

// Makes ids unique within the document by adding a number to repeated names, and returns nothing
// when ids are switched off.
std::string layer_id_attr(SvgWriter& w, const Node& node) {
    if (!w.options.svgIdAttribute) return {};
    const std::string base = layer_id_base(node.name);
    std::string id = base;
    if (w.used_layer_ids.contains(id)) {
        // The next number is remembered for each base name, so many layers of one name do not
        // search from 2 again. The loop handles a layer that is itself named like a numbered one:
        // after "Icon" and "Icon_2", another "Icon" tries "Icon_2", finds it used and becomes
        // "Icon_3".
        std::uint64_t& k = w.next_suffix.try_emplace(base, 2).first->second;
        do id = fmt::format("{}_{}", base, k++);
        while (w.used_layer_ids.contains(id));
    }
    // The set holds the unescaped id, the same form that is looked up above.
    w.used_layer_ids.insert(id);
    return fmt::format(" id=\"{}\"", svg_escape(id));
}

bool visible_effect(const Node& n, auto pred) {
    return std::ranges::any_of(n.effects(), [&](const Effect& e) { return e.visible && pred(e); });
}

// Picks the layers that are written as a picture instead of SVG shapes. Noise alone stays on the
// vector route, where noise_overlays adds it, but noise together with a layer blur does not.
bool takes_raster_route(const Node& n) {
    const bool texture = visible_effect(n, [](const Effect& e) { return std::holds_alternative<Texture>(e.kind); });
    const bool progressive = visible_effect(n, [](const Effect& e) {
        const auto* b = std::get_if<LayerBlur>(&e.kind);
        return b && b->blur_type == BlurType::progressive;
    });
    const bool noise = visible_effect(n, [](const Effect& e) { return std::holds_alternative<Noise>(e.kind); });
    const bool blur = visible_effect(n, [](const Effect& e) { return std::holds_alternative<LayerBlur>(e.kind); });
    const bool group_inner = n.is<GroupKind>() &&
                             visible_effect(n, [](const Effect& e) { return std::holds_alternative<InnerShadow>(e.kind); });
    return texture || progressive || (noise && blur) || group_inner;
}

// Scale and pixel size for a box drawn at `scale` pixels per unit, the longer side at most 4096.
std::optional<RenderTarget> raster_target(const Rect& box, double scale) {
    const double side = std::max(box.width(), box.height());
    if (!finite_rect(box) || !(box.width() > 0) || !(box.height() > 0)) return std::nullopt;
    // Lowers the scale for both sides alike, so proportions hold: an 8192 by 2048 box asked for at
    // scale 2 gets scale 0.5 and 4096 by 1024 pixels.
    if (scale * side > kSvgRasterMaxSide) scale = kSvgRasterMaxSide / side;
    const auto px = [&](double v) {
        // Rounding up with a minimum of 1 keeps a very thin box from getting a zero side.
        return static_cast<std::uint32_t>(std::clamp(std::ceil(scale * v), 1.0, 4294967295.0));
    };
    return RenderTarget{box.x0, box.y0, scale, px(box.width()), px(box.height())};
}

// Writes the node and everything below it as one image. Nothing is added to the body until the
// image exists, so on false the caller can go on with the vector route.
bool write_raster_route(SvgWriter& w, const Node& node, const std::string& id_attr) {
    const auto box = render_node_visual_bounds(w.doc, node.id);
    if (!box) return false;
    const auto target = raster_target(*box, 2);
    if (!target) return false;
    const auto pixmap = render_node_isolated(w.doc, node.id, *target, false);
    if (!pixmap) return false;
    const auto image = svg_raster_image(w, *pixmap, *target, "");
    if (!image) return false;
    std::string backdrop;
    if (render_node_needs_backdrop(node.effects()))
        backdrop = svg_backdrop_image(w, node, std::clamp(static_cast<double>(node.opacity), 0.0, 1.0)).value_or("");
    // The group gets no opacity attribute here, unlike on the vector route; the node's opacity is
    // passed to the backdrop image.
    fmt::format_to(std::back_inserter(w.body), "<g{}{}{}>{}{}</g>", id_attr, svg_blend_style(node.blend),
                   svg_clip_attr(w.clip), backdrop, *image);
    return true;
}

// Grain drawn by the renderer over the layer's pixels, 2 to 4 pixels per unit by the grain size.
std::string noise_overlays(SvgWriter& w, const Node& node) {
    std::vector<const Noise*> noises;
    double grain = std::numeric_limits<double>::infinity();
    for (const Effect& e : node.effects()) {
        const auto* n = std::get_if<Noise>(&e.kind);
        if (!e.visible || !n) continue;
        noises.push_back(n);
        const auto clamp_size = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.01, 1000.0) : 0.5; };
        // Keeps the finest grain of all the effects, since they share one layer image: twice the
        // smaller of the two sizes, where a missing size_y equals size.
        grain = std::min(grain, 2 * std::min(clamp_size(n->size), clamp_size(n->size_y.value_or(n->size))));
    }
    if (noises.empty()) return {};
    const Affine page = svg_page_transform(w.doc, node, true);
    // The square root of the determinant is the mean scale of the transform, so a layer scaled by
    // 2 both ways has grains twice as large on the page.
    const double k = grain * std::sqrt(std::fabs(page.determinant()));
    // Aims at two pixels for the finest grain. On an unscaled page a size of 0.3 gives k = 0.6 and
    // a scale of 3.33, while a size of 1 gives 2 / 2 = 1, which is raised to 2.
    const double scale = k > 0 && std::isfinite(k) ? std::clamp(2 / k, 2.0, 4.0) : 2.0;
    const auto box = doc_node_render_bounds(w.doc, node.id);
    if (!box) return {};
    const auto target = raster_target(*box, scale);
    if (!target) return {};
    const auto layer = render_node_isolated(w.doc, node.id, *target, true);
    if (!layer) return {};
    // Read from right to left: node to page, page to the box corner, then to pixels. It uses
    // target->scale because raster_target may have lowered the scale that was asked for.
    const Affine to_pixels = Affine::scale(target->scale, target->scale) * Affine::translate(-box->x0, -box->y0) * page;
    std::string out;
    for (const Noise* n : noises) {
        const auto grains = render_noise_image(*layer, *n, to_pixels, static_cast<std::uint32_t>(node.id & 0xFFFFFFFFu));
        if (!grains) continue;
        const std::string_view blend = svg_blend_name(n->blend);
        const std::string attrs = fmt::format(" style=\"image-rendering:pixelated{}{}\"", blend.empty() ? "" : ";mix-blend-mode:", blend);
        if (auto image = svg_raster_image(w, *grains, *target, attrs)) out += *image;
    }
    return out;
}

// A clip is written in SVG coordinates, and an element reads a user-space clip in its own coordinates,
// its transform included: the clip goes on a group around the transformed element.
void open_clip_group(std::string& out, const std::string& clip_attr) {
    // Pass the same attribute to close_clip_group: both do nothing when it is empty, which keeps
    // the tags paired.
    if (!clip_attr.empty()) fmt::format_to(std::back_inserter(out), "<g{}>", clip_attr);
}
void close_clip_group(std::string& out, const std::string& clip_attr) {
    if (!clip_attr.empty()) out += "</g>";
}

void append_path(std::string& out, const Affine& m, const std::string& d, const std::string& paint, bool even_odd,
                 const std::string& clip_attr) {
    open_clip_group(out, clip_attr);
    fmt::format_to(std::back_inserter(out), "<path transform=\"{}\" d=\"{}\" {}{}/>", svg_matrix(m), d, paint,
                   even_odd ? " fill-rule=\"evenodd\"" : "");
    close_clip_group(out, clip_attr);
}

// Only the base style is written: runs, line height, decorations and paragraphs are not.
void write_text_element(SvgWriter& w, const Node& node, const TextData& text, const Affine& a) {
    std::string fill = "fill=\"none\"";
    // The text element takes a single fill. The first paint that yields attributes wins, and with
    // none the text is written unfilled.
    for (const Paint& p : node.fills())
        if (auto attrs = svg_paint_attrs(w, p, node.width, node.height)) {
            fill = std::move(*attrs);
            break;
        }
    const TextStyle& style = text.style;
    std::string spans;
    Affine m = a;
    if (auto laid = text_layout_in_box(node)) {
        const TextLayout& layout = *laid->first;
        m = a * Affine::translate(0, laid->second);
        const std::size_t chars = utf8_count(text.characters);
        for (const LayoutLine& line : layout.lines) {
            // The layout counts characters while the string is cut by bytes, so both ends are
            // converted, after being held to the text's length.
            const std::size_t b0 = utf8_offset(text.characters, static_cast<std::size_t>(std::min<std::uint64_t>(line.char_start, chars)));
            const std::size_t b1 = utf8_offset(text.characters, static_cast<std::size_t>(std::min<std::uint64_t>(line.char_end, chars)));
            std::string_view part = std::string_view(text.characters).substr(b0, b1 > b0 ? b1 - b0 : 0);
            while (!part.empty() && (part.back() == '\n' || part.back() == '\r')) part.remove_suffix(1);
            double x = 0, y = line.baseline;
            if (line.glyph_start < line.glyph_end && line.glyph_start < layout.glyphs.size()) {
                // A line starts where its first glyph was placed, which carries the alignment
                // over. A line without glyphs starts at 0 on its baseline.
                x = layout.glyphs[line.glyph_start].x;
                y = layout.glyphs[line.glyph_start].y;
            }
            fmt::format_to(std::back_inserter(spans), "<tspan x=\"{}\" y=\"{}\">{}</tspan>", svg_num(x), svg_num(y),
                           svg_escape(doc_text_apply_case(style.case_, part, std::nullopt)));
        }
    }
    // Without a layout or lines the whole text becomes one span, with its baseline at 0.8 of the
    // font size: 16 for a size of 20.
    if (spans.empty())
        spans = fmt::format("<tspan x=\"0\" y=\"{}\">{}</tspan>", svg_num(0.8 * style.font_size),
                            svg_escape(doc_text_apply_case(style.case_, text.characters, std::nullopt)));
    const std::string italic = doc_text_is_italic(style) ? " font-style=\"italic\"" : "";
    double spacing = 0;
    // A percentage is taken of the font size, so 5 percent at size 20 becomes 1.
    if (const auto* px = std::get_if<LetterSpacingPixels>(&style.letter_spacing)) spacing = px->value;
    else if (const auto* pc = std::get_if<LetterSpacingPercent>(&style.letter_spacing))
        spacing = pc->value / 100 * style.font_size;
    const std::string letter = spacing != 0 ? fmt::format(" letter-spacing=\"{}\"", svg_num(spacing)) : "";
    std::uint16_t weight = doc_font_weight_from_style(style.font_style);
    // A finite weight axis overrides the weight derived from the style name and is held between 1
    // and 1000 before the cast.
    if (auto it = style.variations.find("wght"); it != style.variations.end() && std::isfinite(it->second))
        weight = static_cast<std::uint16_t>(std::clamp(std::round(it->second), 1.0, 1000.0));
    fmt::format_to(std::back_inserter(w.body),
                   "<text transform=\"{}\" font-family=\"{}\" font-size=\"{}\" font-weight=\"{}\"{}{} {} "
                   "xml:space=\"preserve\">{}</text>",
                   svg_matrix(m), svg_escape(style.font_family), svg_num(style.font_size), weight, italic, letter, fill,
                   spans);
}

// Writes the children in order, adding the node's own clip and wrapping the layers under a mask in
// a group. It leaves w.clip changed, so the caller has to put it back.
void write_children(SvgWriter& w, const Node& node, const Affine& a, std::uint32_t depth,
                    const std::optional<NodeGeometry>& geometry, const std::optional<std::string>& children_clip_in) {
    std::optional<std::string> children_clip = children_clip_in;
    if (node.clip && clipping_container(node) && geometry) {
        std::string id = svg_new_clip_id(w);
        BezPath mapped = geometry->path;
        // Children carry their own transforms, so the clip is written with its points already
        // mapped into the SVG's coordinates.
        for (PathEl& el : mapped.elements_mut())
            for (int i = 0; i < el.point_count(); ++i)
                el.p[static_cast<std::size_t>(i)] = a.apply(el.p[static_cast<std::size_t>(i)]);
        // The new clip is itself clipped by the one passed in, so nested frames cut down to their
        // common area.
        fmt::format_to(std::back_inserter(w.definitions), "<clipPath id=\"{}\"{}><path d=\"{}\"/></clipPath>", id,
                       svg_clip_attr(children_clip), svg_path_data(mapped));
        children_clip = std::move(id);
    }
    w.clip = children_clip;
    const auto& kids = node.children;
    for (const auto& [start, end] : doc_mask_runs(w.doc, node)) {
        if (start >= kids.size()) continue;
        const Node* c = doc_node(w.doc, kids[start]);
        // A run that does not begin with a visible mask is written as plain siblings.
        if (!c || !c->visible || !c->is_mask) {
            for (std::size_t i = start; i < end && i < kids.size(); ++i) svg_write_node(w, kids[i], a, depth + 1);
            continue;
        }
        if (c->mask_type == MaskType::vector) {
            std::string id = svg_new_id(w, "clip");
            // A mask without an outline keeps this empty path, and an empty clip path hides
            // everything it is applied to.
            std::string path = " d=\"\"";
            bool even_odd = false;
            if (auto outline = render_node_path_deep(w.doc, *c, depth + 1)) {
                path = fmt::format(" transform=\"{}\" d=\"{}\"", svg_matrix(a * c->transform), svg_path_data(outline->path));
                even_odd = outline->even_odd;
            }
            fmt::format_to(std::back_inserter(w.definitions), "<clipPath id=\"{}\"><path{}{}/></clipPath>", id, path,
                           even_odd ? " clip-rule=\"evenodd\"" : "");
            fmt::format_to(std::back_inserter(w.body), "<g clip-path=\"url(#{})\">", id);
        } else {
            std::string id = svg_new_id(w, "mask");
            // The mask layer is written by the same node writer, so the body is set aside to catch
            // its output. mask_target lets this one node past the check that skips masks, and the
            // clip is cleared so that it is not applied within the mask.
            std::string body = std::exchange(w.body, {});
            const auto target = std::exchange(w.mask_target, c->id);
            const auto clip = std::exchange(w.clip, std::nullopt);
            svg_write_node(w, c->id, a, depth + 1);
            // Takes the mask's markup and puts the earlier body back in one step.
            std::string content = std::exchange(w.body, std::move(body));
            w.mask_target = target;
            w.clip = clip;
            fmt::format_to(std::back_inserter(w.definitions), "<mask id=\"{}\" maskUnits=\"userSpaceOnUse\"{}>{}</mask>",
                           id, c->mask_type == MaskType::alpha ? " style=\"mask-type:alpha\"" : "", content);
            fmt::format_to(std::back_inserter(w.body), "<g mask=\"url(#{})\">", id);
        }
        // Starts after the mask, which shapes the run but is not painted itself.
        for (std::size_t i = start + 1; i < end && i < kids.size(); ++i) svg_write_node(w, kids[i], a, depth + 1);
        w.body += "</g>";
    }
}

// Used when strokes are not written in simple form: the stroke is turned into an outline and
// filled.
void write_outlined_strokes(SvgWriter& w, const Node& node, const Affine& a, const std::optional<NodeGeometry>& geometry,
                            const std::string& own_clip) {
    std::optional<BezPath> stroked;
    if (node.is<TextData>() || node.is<BooleanOpKind>()) {
        if (geometry) stroked = geometry->path;
    } else if (const auto* v = node.as<VectorKind>()) {
        stroked = doc_network_stroke_path(v->network);
    } else {
        stroked = doc_node_path(node);
    }
    if (!stroked) return;
    // This value takes the part of honour in the stroke cache, so lines and vectors without
    // regions ignore alignment.
    const bool fills = kind_has_fills(node);
    const SharedPath outline = render_stroke_outline_cached(node, *stroked, fills);
    if (!outline || outline->empty()) return;
    const StrokeProps& s = node.stroke();
    // Has to give the same answer as render_stroke_outline_even_odd for this outline, or the space
    // between two nested contours would be filled wrongly.
    const bool even_odd = s.sides ? true : (!s.dashes.empty() || !fills) ? false : s.align != StrokeAlign::Center;
    const std::string d = svg_path_data(*outline);
    // The outline is computed once and repeated for each paint, in paint order, so later paints
    // lie on top.
    for (const Paint& p : node.strokes())
        if (auto attrs = svg_paint_attrs(w, p, node.width, node.height))
            append_path(w.body, a, d, *attrs, even_odd, own_clip);
}

// The own clip around the stroke elements, each of which carries its transform.
void append_with_clip(std::string& out, std::string_view text, const std::string& clip_attr) {
    open_clip_group(out, clip_attr);
    out += text;
    close_clip_group(out, clip_attr);
}

}  // namespace

// Multiplies the parents' transforms onto the left on the way up, stopping below the page. The
// step limit ends the walk even if the parent links form a loop. Pass with_own as false to get the
// space that the node sits in.
Affine svg_page_transform(const Document& doc, const Node& node, bool with_own) {
    Affine out = with_own ? node.transform : Affine::identity();
    std::optional<NodeId> at = node.parent;
    for (std::size_t steps = 0; at && steps < kWalkUpLimit; ++steps) {
        const Node* p = doc_node(doc, *at);
        if (!p || p->is<PageKind>()) break;
        out = p->transform * out;
        at = p->parent;
    }
    return out;
}

// Clips and masks draw on one counter, so the first two ids might be clip1 and mask2.
std::string svg_new_id(SvgWriter& w, std::string_view prefix) { return fmt::format("{}{}", prefix, ++w.counter); }
std::string svg_new_clip_id(SvgWriter& w) { return svg_new_id(w, "clip"); }

// Writes one node and its subtree as a group. Inside it the order is backdrop, fills, inner
// shadows, children, strokes and grain, which is also the painting order. A node that is too deep,
// absent or hidden writes nothing.
void svg_write_node(SvgWriter& w, NodeId id, const Affine& parent, std::uint32_t depth) {
    if (depth > kSvgMaxDepth) return;
    const Node* found = doc_node(w.doc, id);
    if (!found || !found->visible) return;
    const Node& node = *found;
    // A mask is skipped as an ordinary child and written only while write_children has named it as
    // the target.
    if (node.is_mask && w.mask_target != node.id) return;

    std::string attrs = layer_id_attr(w, node);
    // If the picture cannot be made, the node is written as vectors with the same id.
    if (takes_raster_route(node) && write_raster_route(w, node, attrs)) return;

    if (node.opacity < 0.999f) fmt::format_to(std::back_inserter(attrs), " opacity=\"{}\"", svg_num(node.opacity));
    // Made early because the isolation choice below depends on it, but added last so that the
    // grain covers strokes and children.
    const std::string overlays = noise_overlays(w, node);
    const bool container = isolating_container(node) && !node.is<BooleanOpKind>();
    // Grain with a blend mode must mix with this layer alone, so overlays force isolation. A
    // pass-through container without grain gets none and lets its children blend with what lies
    // behind.
    if (node.blend != BlendMode::passThrough && node.blend != BlendMode::normal)
        attrs += svg_blend_style(node.blend);
    else if (!overlays.empty() || (node.blend == BlendMode::normal && container && !node.children.empty()))
        attrs += " style=\"isolation:isolate\"";
    const std::optional<std::string> incoming = w.clip;
    const Affine a = parent * node.transform;
    // Has to run before the filter is made, which is told whether the spread shadows are already
    // done.
    const bool spread_done = svg_spread_shadows(w, node, a);
    if (auto filter = svg_effect_filter(w, node, spread_done, a))
        fmt::format_to(std::back_inserter(attrs), " filter=\"url(#{})\"", *filter);

    const bool any_effect = std::ranges::any_of(node.effects(), [](const Effect& e) { return e.visible; });
    // A plain container gets no clip on its group; the incoming clip is handed to its own shapes
    // and to its children instead. The searches start with a space, which an id cannot contain
    // because layer_id_base replaces blanks, so a layer's name cannot match them.
    const bool plain = node.opacity >= 0.999f && attrs.find(" style=") == std::string::npos &&
                       attrs.find(" filter=") == std::string::npos && !any_effect && !node.children.empty() &&
                       !node.is<BooleanOpKind>();
    std::string own_clip;
    std::optional<std::string> children_clip;
    if (plain) {
        own_clip = svg_clip_attr(incoming);
        children_clip = incoming;
    } else {
        attrs += svg_clip_attr(incoming);
    }
    fmt::format_to(std::back_inserter(w.body), "<g{}>", attrs);

    // One backdrop image serves all such effects, so the loop stops at the first. It comes first
    // in the group and lies behind the fills.
    for (const Effect& e : node.effects()) {
        if (!e.visible) continue;
        if (std::holds_alternative<Glass>(e.kind) || doc_effect_backdrop_radius(e) > 0) {
            if (auto image = svg_backdrop_image(w, node, std::nullopt)) w.body += *image;
            break;
        }
    }

    std::optional<NodeGeometry> geometry;
    if (!node.is<PageKind>() && !node.is<GroupKind>()) geometry = render_node_path(w.doc, node, 0);
    const auto* text = node.as<TextData>();
    // Text stays editable unless outlining is asked for or it runs along a path; in those cases
    // its glyph outlines are filled like any other shape.
    if (text && !w.options.svgOutlineText && !text->path) {
        write_text_element(w, node, *text, a);
    } else if (geometry && kind_has_fills(node)) {
        const std::string d = svg_path_data(geometry->path);
        for (const Paint& p : node.fills())
            if (auto paint = svg_paint_attrs(w, p, node.width, node.height))
                append_path(w.body, a, d, *paint, geometry->even_odd, own_clip);
    }
    // Comes after the fills so that the shadow lies on them, and before the children so that it
    // does not cover them.
    if (geometry)
        for (const Effect& e : node.effects())
            if (const auto* inner_shadow = std::get_if<InnerShadow>(&e.kind); inner_shadow && e.visible)
                svg_inner_shadow(w, geometry->path, geometry->even_odd, *inner_shadow, a);

    if (!node.children.empty() && !node.is<BooleanOpKind>()) {
        write_children(w, node, a, depth, geometry, children_clip);
        // write_children may have left a narrower clip behind, and the next sibling must see the
        // one that was in force before.
        w.clip = incoming;
    }

    const bool stroke_visible = std::ranges::any_of(node.strokes(), [](const Paint& p) { return p.visible; });
    if (stroke_visible && node.stroke().weight > 0) {
        std::optional<std::string> simple;
        // The simple form may give no value, and the outlined form then takes over.
        if (w.options.svgSimplifyStroke) simple = svg_stroke_paths(w, node, a);
        if (simple) append_with_clip(w.body, *simple, own_clip);
        else write_outlined_strokes(w, node, a, geometry, own_clip);
    }
    w.body += overlays;
    w.body += "</g>";
}

// Checks the depth, finds the box to export, writes each node into one shared writer and wraps the
// result. The nodes appear in the order of ids, so later ones are painted on top.
std::expected<std::string, ExportError> svg_export_nodes(const Document& doc, std::span<const NodeId> ids,
                                                         const SvgExportOptions& options) {
    if (auto deep = render_export_depth_check(doc, ids)) return std::unexpected(*deep);
    std::optional<Rect> box;
    // A region that is not finite is ignored and the nodes' bounds are used. Otherwise the region
    // alone sets the box.
    if (options.region && finite_rect(*options.region)) {
        box = options.region;
    } else {
        for (NodeId id : ids) {
            const auto b = doc_node_render_bounds(doc, id);
            if (!b) continue;
            if (!box) {
                box = *b;
                continue;
            }
            // fmin and fmax return the other operand when one is NaN, so a bad edge does not spoil
            // the union.
            box->x0 = std::fmin(box->x0, b->x0);
            box->y0 = std::fmin(box->y0, b->y0);
            box->x1 = std::fmax(box->x1, b->x1);
            box->y1 = std::fmax(box->y1, b->y1);
        }
    }
    if (!box) return std::unexpected(ExportEmpty{});
    const double width = std::max(0.0, box->x1 - box->x0);
    const double height = std::max(0.0, box->y1 - box->y0);
    // A reader takes a size that a 32-bit float holds: past it the file would not open again.
    if (!std::isfinite(static_cast<float>(width)) || !std::isfinite(static_cast<float>(height)))
        return std::unexpected(ExportFailed{fmt::format("a {} × {} image is too large for SVG", std::round(width),
                                                        std::round(height))});

    // The root shift brings the box corner to the origin: with a box starting at (40, 10), the
    // page point (50, 30) is written at (10, 20).
    SvgWriter w{.mask_target = std::nullopt,
                .definitions = {},
                .body = {},
                .clip = std::nullopt,
                .doc = doc,
                .export_ids = ids,
                .options = options,
                .root = Affine::translate(-box->x0, -box->y0),
                .used_layer_ids = {},
                .counter = 0};
    for (NodeId id : ids) {
        const Node* node = doc_node(doc, id);
        if (!node || !node->visible) continue;
        // The node's own transform is left out because svg_write_node multiplies it in; including
        // it here would apply it twice.
        svg_write_node(w, id, w.root * svg_page_transform(doc, *node, false), 0);
    }
    std::string out;
    out.reserve(w.body.size() + w.definitions.size() + 160);
    fmt::format_to(std::back_inserter(out),
                   "<svg width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" fill=\"none\" "
                   "xmlns=\"http://www.w3.org/2000/svg\">",
                   svg_num(width), svg_num(height));
    // Definitions can follow the body, since SVG references by id may point forward.
    out += w.body;
    if (!w.definitions.empty()) {
        out += "<defs>";
        out += w.definitions;
        out += "</defs>";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace zelto
