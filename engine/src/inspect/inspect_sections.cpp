// Stand-in for the dev-mode inspector's sections of one layer: the sections and rows that pinned
// annotation values read, in hex colours. Tokens (bound variable and style names) are not resolved
// until the inspector itself is built.
#include <fmt/format.h>

#include <cmath>
#include <numbers>

#include "zelto/doc/color.hpp"
#include "zelto/doc/enum_names.hpp"
#include "zelto/doc/text_style.hpp"
#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/routines/dev_routines.hpp"

namespace zelto {
namespace {

bool has_corners(const Node& n) {
    return n.is<RectangleKind>() || n.is<FrameKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() ||
           n.is<InstanceKind>() || n.is<SectionKind>();
}

// An empty `out` marks the first number, which gets no space before it; the numbers stay in the
// caller's order.
std::string numbers(std::initializer_list<double> vs) {
    std::string out;
    for (double v : vs) out += (out.empty() ? "" : " ") + dev_format_number(v);
    return out;
}

// Splits a camel-case name at its ASCII capitals: "spaceBetween" becomes "space between", then
// "Space between". The name must start with a small letter, as a leading capital would turn into a
// space and leave the last step nothing to raise.
std::string capitalised(std::string_view word) {
    std::string out;
    for (char c : word) {
        if (c >= 'A' && c <= 'Z') {
            out += ' ';
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

// Only a solid paint fills the third field, with the same hex as its value. Whatever is not solid,
// gradient or image falls through to "Pattern", so a new paint kind needs its own branch before
// the last return.
InspectRow paint_row(const Paint& p) {
    if (const auto* s = std::get_if<SolidPaint>(&p.kind)) {
        const std::string hex = doc_color_hex(s->color);
        return {"Solid", hex, hex, std::nullopt};
    }
    if (const auto* g = std::get_if<Gradient>(&p.kind)) {
        std::string stops;
        for (const std::string& t : dev_gradient_stop_texts(g->stops, [](const Color& c) { return doc_color_hex(c); }))
            stops += (stops.empty() ? "" : ", ") + t;
        return {capitalised(doc_enum_name(g->kind)) + " gradient", stops, std::nullopt, std::nullopt};
    }
    if (std::holds_alternative<ImagePaint>(p.kind)) return {"Image", "image", std::nullopt, std::nullopt};
    return {"Pattern", "pattern", std::nullopt, std::nullopt};
}

// Tries the CSS shadow text first, then the two blur radii. An effect that matches none still gets
// its label with an empty value, so the section keeps one row per effect.
InspectRow effect_row(const Effect& e) {
    const std::string label = capitalised(std::visit([](const auto& k) { return k.kName; }, e.kind));
    if (auto css = dev_css_shadow(e)) return {label, *css, std::nullopt, std::nullopt};
    if (const auto* b = std::get_if<LayerBlur>(&e.kind)) return {label, dev_format_number(b->radius), {}, {}};
    if (const auto* b = std::get_if<BackgroundBlur>(&e.kind)) return {label, dev_format_number(b->radius), {}, {}};
    return {label, "", std::nullopt, std::nullopt};
}

InspectSection layout_section(const Document& doc, const Node& n) {
    InspectSection s{"Layout", {}};
    s.rows.push_back({"Width", dev_format_number(n.width), {}, {}});
    s.rows.push_back({"Height", dev_format_number(n.height), {}, {}});
    // Top and Left are taken through the enclosing groups, while the rotation below comes from the
    // layer's own transform alone.
    const Affine at = doc_node_transform_through_groups(doc, n.id);
    s.rows.push_back({"Top", dev_format_number(at.f()), {}, {}});
    s.rows.push_back({"Left", dev_format_number(at.e()), {}, {}});
    // The angle is read from a and b with its sign flipped: a = 0 and b = 1 give 90 degrees from
    // atan2, shown as -90. The next line drops angles under 0.01 and any that are not finite.
    const double deg = -std::atan2(n.transform.b(), n.transform.a()) * 180 / std::numbers::pi;
    if (std::isfinite(deg) && std::fabs(deg) >= 0.01) s.rows.push_back({"Rotation", dev_format_number(deg) + "°", {}, {}});
    // An opacity of 0.5 gives "50%"; the margin below 1 keeps float rounding on an opaque layer
    // from adding a row.
    if (n.opacity < 0.999f)
        s.rows.push_back({"Opacity", fmt::format("{}%", static_cast<long>(std::lround(n.opacity * 100.0))), {}, {}});
    if (has_corners(n)) {
        const auto& r = n.corners().radii;
        // Four equal radii show as one number, and not at all when they are zero. Mixed radii show
        // all four, zeros included.
        if (r[0] == r[1] && r[1] == r[2] && r[2] == r[3]) {
            if (r[0] != 0) s.rows.push_back({"Radius", dev_format_number(r[0]), {}, {}});
        } else {
            s.rows.push_back({"Radius", numbers({r[0], r[1], r[2], r[3]}), {}, {}});
        }
    }
    return s;
}

InspectSection auto_layout_section(const AutoLayout& l) {
    InspectSection s{"Auto layout", {}};
    // Grid is tested first, so its wrap flag never shows.
    const std::string direction = l.mode == LayoutMode::grid         ? "Grid"
                                  : l.mode == LayoutMode::horizontal ? (l.wrap ? "Horizontal, wrap" : "Horizontal")
                                                                     : (l.wrap ? "Vertical, wrap" : "Vertical");
    s.rows.push_back({"Direction", direction, {}, {}});
    std::string gap = dev_format_number(l.gap);
    // With these three alignments the spacing follows from the free room, so their text replaces
    // the stored gap number.
    if (l.main_align == MainAlign::spaceBetween) gap = "Auto (space between)";
    if (l.main_align == MainAlign::spaceAround) gap = "Auto (space around)";
    if (l.main_align == MainAlign::spaceEvenly) gap = "Auto (space evenly)";
    s.rows.push_back({"Gap", gap, {}, {}});
    const auto& p = l.padding;
    // Shortened as in CSS: four equal sides give one number, 8, 16, 8, 16 gives the pair 8 and 16,
    // and 8, 16, 8, 4 gives all four in stored order.
    const std::string padding = p[0] == p[1] && p[1] == p[2] && p[2] == p[3] ? dev_format_number(p[0])
                                : p[0] == p[2] && p[1] == p[3]               ? numbers({p[0], p[1]})
                                                                             : numbers({p[0], p[1], p[2], p[3]});
    s.rows.push_back({"Padding", padding, {}, {}});
    s.rows.push_back({"Align", capitalised(doc_enum_name(l.main_align)) + ", " + capitalised(doc_enum_name(l.cross_align)), {}, {}});
    return s;
}

}  // namespace

// An unknown id gives an empty list. Otherwise Layout comes first, and each later section is added
// only when the layer has something for it. The colour format is ignored: colours are written in
// hex.
std::vector<InspectSection> dev_inspect_sections(const Document& doc, NodeId id, ColorFormat) {
    std::vector<InspectSection> out;
    const Node* n = doc_node(doc, id);
    if (!n) return out;
    out.push_back(layout_section(doc, *n));
    if (n->layout()) out.push_back(auto_layout_section(*n->layout()));
    if (const auto* t = n->as<TextData>()) {
        InspectSection s{"Typography", {}};
        s.rows.push_back({"Font", t->style.font_family, {}, {}});
        s.rows.push_back({"Style", t->style.font_style, {}, {}});
        s.rows.push_back({"Size", dev_format_number(t->style.font_size), {}, {}});
        s.rows.push_back({"Line height", doc_line_height_text(t->style.line_height), {}, {}});
        s.rows.push_back({"Letter spacing", doc_letter_spacing_text(t->style.letter_spacing), {}, {}});
        s.rows.push_back({"Align", capitalised(doc_enum_name(t->align_h)), {}, {}});
        out.push_back(std::move(s));
    }
    if (!n->fills().empty()) {
        InspectSection s{"Fills", {}};
        for (const Paint& p : n->fills()) s.rows.push_back(paint_row(p));
        out.push_back(std::move(s));
    }
    if (!n->strokes().empty()) {
        InspectSection s{"Strokes", {}};
        for (const Paint& p : n->strokes()) s.rows.push_back(paint_row(p));
        // One weight row follows all the stroke paints, as the weight belongs to the layer and not
        // to a single paint.
        s.rows.push_back({"Weight", dev_format_number(n->stroke().weight), {}, {}});
        out.push_back(std::move(s));
    }
    if (!n->effects().empty()) {
        InspectSection s{"Effects", {}};
        for (const Effect& e : n->effects()) s.rows.push_back(effect_row(e));
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace zelto
