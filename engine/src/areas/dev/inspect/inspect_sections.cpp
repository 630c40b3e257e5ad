// The inspector's sections of one layer: titled rows of label and value, with the colour a row
// shows and the name of the variable or style behind it. A pure read of one document version.
#include <fmt/format.h>

#include <cmath>
#include <numbers>

#include "zelto/base/utf8.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/inspect.hpp"

namespace zelto {
namespace {

// Builds the titled sections for one layer. dev_inspect_sections finds the node and calls one
// builder per section: Layout is there for any node found, Auto layout and Typography only when
// the node carries that data, and Fills, Strokes and Effects only when they have a visible entry.
// Builders ask token for the variable bound to a property, and style_token_first then overwrites
// the first row's token with the style's name, so it has to run after the rows are made. The
// caches pointer is handed through to the variable and style lookups.
std::string numbers(std::initializer_list<double> vs) {
    std::string out;
    for (double v : vs) out += (out.empty() ? "" : " ") + dev_format_number(v);
    return out;
}

// Gives nothing both when the node has no bindings, which skips the lookup, and when the key leads
// to no variable.
std::optional<std::string> token(const Document& doc, const Node& n, std::string_view key, EngineCaches* caches) {
    if (n.bound().empty()) return std::nullopt;
    if (const Variable* v = dev_bound_variable(doc, n, key, caches)) return v->name;
    return std::nullopt;
}

// Kinds left out, such as ellipses, lines and groups, get no Radius row, and their corners are not
// read.
bool has_radius_row(const Node& n) {
    return n.is<FrameKind>() || n.is<SectionKind>() || n.is<RectangleKind>() || n.is<PolygonKind>() ||
           n.is<StarKind>() || n.is<VectorKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() ||
           n.is<InstanceKind>();
}

// Groups and boolean operations are left out, so a layer in a group inside a frame is measured
// from the frame.
bool is_frame_ancestor_kind(const Node& n) {
    return n.is<FrameKind>() || n.is<SectionKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() ||
           n.is<InstanceKind>();
}

// An empty name means no Blend row: layout_section leaves the row out for normal and passThrough.
std::string_view blend_name(BlendMode m) {
    switch (m) {
        case BlendMode::darken: return "Darken";
        case BlendMode::multiply: return "Multiply";
        case BlendMode::plusDarker: return "Plus darker";
        case BlendMode::colorBurn: return "Color burn";
        case BlendMode::lighten: return "Lighten";
        case BlendMode::screen: return "Screen";
        case BlendMode::plusLighter: return "Plus lighter";
        case BlendMode::colorDodge: return "Color dodge";
        case BlendMode::overlay: return "Overlay";
        case BlendMode::softLight: return "Soft light";
        case BlendMode::hardLight: return "Hard light";
        case BlendMode::difference: return "Difference";
        case BlendMode::exclusion: return "Exclusion";
        case BlendMode::hue: return "Hue";
        case BlendMode::saturation: return "Saturation";
        case BlendMode::color: return "Color";
        case BlendMode::luminosity: return "Luminosity";
        case BlendMode::passThrough:
        case BlendMode::normal: break;
    }
    return {};
}

// Takes the first match in the order doc_ancestor_ids gives, stepping over ids that have no node.
std::optional<NodeId> frame_ancestor(const Document& doc, NodeId id) {
    for (NodeId a : doc_ancestor_ids(doc, id)) {
        const Node* n = doc_node(doc, a);
        if (n && is_frame_ancestor_kind(*n)) return a;
    }
    return std::nullopt;
}

InspectSection layout_section(const Document& doc, const Node& n, EngineCaches* caches) {
    InspectSection s{"Layout", {}};
    s.rows.push_back({"Width", dev_format_number(n.width), {}, token(doc, n, "width", caches)});
    s.rows.push_back({"Height", dev_format_number(n.height), {}, token(doc, n, "height", caches)});
    // Without world bounds the Top and Left rows are left out, while Width and Height stay, as
    // they come from the node itself.
    if (const auto box = doc_node_world_bounds(doc, n.id)) {
        // The origin stays at 0, 0 when there is no frame ancestor or it has no bounds, and the
        // position is then in world coordinates. With a box at x0 = 130 in a frame at x0 = 100,
        // Left is 30.
        double ox = 0;
        double oy = 0;
        if (const auto frame = frame_ancestor(doc, n.id))
            if (const auto fbox = doc_node_world_bounds(doc, *frame)) {
                ox = fbox->x0;
                oy = fbox->y0;
            }
        s.rows.push_back({"Top", dev_format_number(box->y0 - oy), {}, {}});
        s.rows.push_back({"Left", dev_format_number(box->x0 - ox), {}, {}});
    }
    // The negative factor flips the sign of the matrix angle: a = 0, b = 1 is a quarter turn of 90
    // and is shown as -90.
    double deg = std::atan2(n.transform.b(), n.transform.a()) * (-180 / std::numbers::pi);
    if (std::fabs(deg) < 1e-9) deg = 0;
    // Keeps the angle above -180 and up to 180, so a half turn reads 180 whichever sign atan2 gave
    // it.
    if (deg <= -180) deg += 360;
    if (std::fabs(deg) > 0.01) s.rows.push_back({"Rotation", dev_format_number(deg) + "\u00b0", {}, {}});
    // Values within about a thousandth of 1 count as opaque. NaN fails the comparison too, which
    // keeps it away from lround.
    if (n.opacity < 0.999f)
        s.rows.push_back({"Opacity", fmt::format("{}%", std::lround(static_cast<double>(n.opacity) * 100.0)), {},
                          token(doc, n, "opacity", caches)});
    if (const std::string_view blend = blend_name(n.blend); !blend.empty())
        s.rows.push_back({"Blend", std::string(blend), {}, {}});
    if (has_radius_row(n)) {
        const auto& r = n.corners().radii;
        // Four equal radii make one number, and no row at all when that number is 0. As soon as
        // one differs, the four are written in stored order, zeros included: 8, 8, 0, 0 shows each
        // of them.
        if (r[0] == r[1] && r[1] == r[2] && r[2] == r[3]) {
            if (r[0] > 0)
                s.rows.push_back({"Radius", dev_format_number(r[0]), {}, token(doc, n, "cornerRadius", caches)});
        } else {
            s.rows.push_back({"Radius", numbers({r[0], r[1], r[2], r[3]}), {}, token(doc, n, "cornerRadius", caches)});
        }
    }
    return s;
}

std::string_view main_word(MainAlign a) {
    switch (a) {
        case MainAlign::min: return "start";
        case MainAlign::center: return "center";
        case MainAlign::max: return "end";
        case MainAlign::spaceBetween: return "space between";
        case MainAlign::spaceAround: return "space around";
        case MainAlign::spaceEvenly: return "space evenly";
    }
    return "start";
}

std::string_view cross_word(CrossAlign a) {
    switch (a) {
        case CrossAlign::min: return "start";
        case CrossAlign::center: return "center";
        case CrossAlign::max: return "end";
        case CrossAlign::baseline: return "baseline";
    }
    return "start";
}

// Direction, Padding and Align are written for every mode; the gap rows in between depend on
// whether the layout is a grid and whether it wraps.
InspectSection auto_layout_section(const Document& doc, const Node& n, const AutoLayout& l, EngineCaches* caches) {
    InspectSection s{"Auto layout", {}};
    const bool h = l.mode == LayoutMode::horizontal;
    // Grid is tested first, so the wrap flag has no effect on a grid's direction text.
    const std::string_view direction = l.mode == LayoutMode::grid ? "Grid"
                                       : h                        ? (l.wrap ? "Horizontal, wrap" : "Horizontal")
                                                                  : (l.wrap ? "Vertical, wrap" : "Vertical");
    s.rows.push_back({"Direction", std::string(direction), {}, {}});
    if (l.mode == LayoutMode::grid) {
        // Columns come first: 3 columns and 2 rows read "3 × 2".
        s.rows.push_back({"Grid", fmt::format("{} \u00d7 {}", l.grid_columns, l.grid_rows), {}, {}});
        s.rows.push_back({"Gap", numbers({l.gap, l.cross_gap}), {}, {}});
    } else {
        std::string gap = dev_format_number(l.gap);
        // With these alignments the free space decides the distance between children, so the
        // stored gap is replaced by words. The token is still looked up below and can appear
        // beside them.
        if (l.main_align == MainAlign::spaceBetween) gap = "Auto (space between)";
        if (l.main_align == MainAlign::spaceAround) gap = "Auto (space around)";
        if (l.main_align == MainAlign::spaceEvenly) gap = "Auto (space evenly)";
        s.rows.push_back({"Gap", std::move(gap), {}, token(doc, n, "gap", caches)});
        if (l.wrap) {
            // Wrapped lines stack across the main direction: a horizontal layout wraps into rows,
            // so cross_gap is its row gap, and a vertical one wraps into columns.
            std::string label = h ? "Row gap" : "Column gap";
            if (l.content_align == ContentAlign::spaceBetween)
                s.rows.push_back({std::move(label), "Auto (space between)", {}, {}});
            else
                s.rows.push_back(
                    {std::move(label), dev_format_number(l.cross_gap), {}, token(doc, n, "crossGap", caches)});
        }
    }
    const auto& p = l.padding;
    // Picks the shortest form that loses nothing. 10, 10, 10, 10 becomes one number, 10, 20, 10,
    // 20 becomes the pair 10 and 20, and 10, 20, 30, 20 keeps all four. The all-equal test must
    // come first, as such padding would also pass the pair test.
    const std::string padding = p[0] == p[1] && p[1] == p[2] && p[2] == p[3] ? dev_format_number(p[0])
                                : p[0] == p[2] && p[1] == p[3]               ? numbers({p[0], p[1]})
                                                                             : numbers({p[0], p[1], p[2], p[3]});
    std::optional<std::string> padding_token;
    // One row has room for one token, so the first key with a variable wins: if both horizontal
    // and vertical padding are bound, only the horizontal one is named.
    for (std::string_view key : {"padding", "paddingHorizontal", "paddingVertical"})
        if ((padding_token = token(doc, n, key, caches))) break;
    s.rows.push_back({"Padding", padding, {}, std::move(padding_token)});
    s.rows.push_back({"Align", fmt::format("{}, {}", main_word(l.main_align), cross_word(l.cross_align)), {}, {}});
    return s;
}

std::string_view align_word(TextAlignH a) {
    switch (a) {
        case TextAlignH::left: return "left";
        case TextAlignH::center: return "center";
        case TextAlignH::right: return "right";
        case TextAlignH::justified: return "justified";
    }
    return "left";
}

InspectSection typography_section(const Document& doc, const Node& n, const TextData& t, EngineCaches* caches) {
    InspectSection s{"Typography", {}};
    std::optional<std::string> style_token;
    // The text style's name goes on the Font row; the size and content rows look for a variable of
    // their own.
    if (const Style* st = dev_style_named(doc, n.styles().text, caches)) style_token = st->name;
    s.rows.push_back({"Font", t.style.font_family, {}, std::move(style_token)});
    s.rows.push_back({"Style", t.style.font_style, {}, {}});
    s.rows.push_back({"Size", dev_format_number(t.style.font_size), {}, token(doc, n, "fontSize", caches)});
    s.rows.push_back({"Line height", doc_line_height_text(t.style.line_height), {}, {}});
    s.rows.push_back({"Letter spacing", doc_letter_spacing_text(t.style.letter_spacing), {}, {}});
    if (t.paragraph_spacing > 0) s.rows.push_back({"Paragraph spacing", dev_format_number(t.paragraph_spacing), {}, {}});
    if (t.leading_trim == LeadingTrim::capHeight) s.rows.push_back({"Vertical trim", "cap height to baseline", {}, {}});
    s.rows.push_back({"Align", std::string(align_word(t.align_h)), {}, {}});
    if (t.style.decoration != TextDecoration::none) {
        // The outer test has ruled out none, so whatever is not an underline is written as a
        // strikethrough.
        std::string deco = t.style.decoration == TextDecoration::underline ? "underline" : "strikethrough";
        // The look is optional and only dotted and wavy are spelled out; with another style the
        // text stays at the plain word.
        if (t.style.decoration_look) {
            if (t.style.decoration_look->style == DecorationStyle::dotted) deco += ", dotted";
            if (t.style.decoration_look->style == DecorationStyle::wavy) deco += ", wavy";
        }
        s.rows.push_back({"Decoration", std::move(deco), {}, {}});
    }
    if (t.list_spacing > 0) s.rows.push_back({"List spacing", dev_format_number(t.list_spacing), {}, {}});
    // The Content row appears only when a variable is bound to the characters, and its text is
    // limited by kInspectContentChars.
    if (auto content = token(doc, n, "characters", caches))
        s.rows.push_back({"Content", utf8_prefix(t.characters, kInspectContentChars), {}, std::move(content)});
    return s;
}

// A style reference that names a document style replaces the first row's token.
void style_token_first(std::vector<InspectRow>& rows, const Document& doc, const std::optional<std::string>& ref,
                       EngineCaches* caches) {
    // front() on an empty vector is undefined. When the reference names no style, the row keeps
    // the variable token it may already have.
    if (rows.empty()) return;
    if (const Style* st = dev_style_named(doc, ref, caches)) rows.front().token = st->name;
}

}  // namespace

// An id without a node gives an empty list. Sections are appended in the order they are to be
// shown.
std::vector<InspectSection> dev_inspect_sections(const Document& doc, NodeId id, ColorFormat format,
                                                 EngineCaches* caches) {
    std::vector<InspectSection> out;
    const Node* n = doc_node(doc, id);
    if (!n) return out;
    out.push_back(layout_section(doc, *n, caches));
    if (n->layout()) out.push_back(auto_layout_section(doc, *n, *n->layout(), caches));
    if (const auto* t = n->as<TextData>()) out.push_back(typography_section(doc, *n, *t, caches));
    // The flag tells the variable lookup which list the paint indexes belong to: true for fills,
    // false for strokes.
    if (auto rows = dev_paint_rows(n->fills(), true, *n, doc, format, caches); !rows.empty()) {
        style_token_first(rows, doc, n->styles().fill, caches);
        out.push_back({"Fills", std::move(rows)});
    }
    // The weight belongs to this section, so a layer whose strokes are all hidden shows no Weight
    // row either.
    if (auto rows = dev_paint_rows(n->strokes(), false, *n, doc, format, caches); !rows.empty()) {
        style_token_first(rows, doc, n->styles().stroke, caches);
        const StrokeProps& st = n->stroke();
        const std::string_view align = st.align == StrokeAlign::Inside   ? "inside"
                                       : st.align == StrokeAlign::Center ? "center"
                                                                         : "outside";
        // Appended after the style's name is set, and only when a paint row exists, so that name
        // lands on a paint and the weight keeps its own variable.
        rows.push_back({"Weight", fmt::format("{} {}", dev_format_number(st.weight), align), {},
                        token(doc, *n, "strokeWeight", caches)});
        out.push_back({"Strokes", std::move(rows)});
    }
    // Effect rows arrive without tokens, so the only one here can be the effect style's name on
    // the first visible effect.
    if (auto rows = dev_effect_rows(n->effects(), format); !rows.empty()) {
        style_token_first(rows, doc, n->styles().effect, caches);
        out.push_back({"Effects", std::move(rows)});
    }
    return out;
}

}  // namespace zelto
