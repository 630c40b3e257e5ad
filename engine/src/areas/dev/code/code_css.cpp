// The CSS declarations of one layer, in a fixed order, with values bound to variables written as
// custom properties that keep their value as the fallback.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <numbers>

#include "zelto/document/color.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "zelto/render/gradient_concentric.hpp"
#include "areas/dev/dev_routines.hpp"

namespace zelto {

namespace {

using Keys = std::vector<std::string_view>;

constexpr double kDegPerRad = 57.29577951308232;

void push(std::string& out, std::string_view property, const std::string& value) {
    out += property;
    out += ": ";
    out += value;
    out += ";\n";
}

// Multiplies in double and clamps to 0 to 1: 0.5 times 0.5 is 0.25. A product that isn't finite
// gives 0, fully transparent, so no NaN reaches the CSS text.
float alpha_times(float a, float opacity) {
    const double v = static_cast<double>(a) * static_cast<double>(opacity);
    if (!std::isfinite(v)) return 0;
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

std::string px(double v) { return dev_code_number(v) + "px"; }

// Working state for one layer: the output text plus references to the document, the node and the
// variables seen so far. It owns none of the three, so they must outlive it. Values that may be
// bound go through bound, which also records the variable in vars for the caller.
struct Decls {
    const Document& doc;
    const Node& node;
    CssVars& vars;
    std::string out;

    std::string bound(const Keys& keys, std::string value) {
        return dev_css_var_value(doc, node, keys, std::move(value), vars);
    }
    std::string px_value(double v, const Keys& keys) { return bound(keys, px(v)); }
};

// Modes without a CSS keyword give an empty string; dev_css_declarations filters out normal and
// passThrough before it calls this.
std::string_view blend_keyword(BlendMode m) {
    switch (m) {
        case BlendMode::darken: return "darken";
        case BlendMode::multiply: return "multiply";
        case BlendMode::plusDarker: return "plus-darker";
        case BlendMode::colorBurn: return "color-burn";
        case BlendMode::lighten: return "lighten";
        case BlendMode::screen: return "screen";
        case BlendMode::plusLighter: return "plus-lighter";
        case BlendMode::colorDodge: return "color-dodge";
        case BlendMode::overlay: return "overlay";
        case BlendMode::softLight: return "soft-light";
        case BlendMode::hardLight: return "hard-light";
        case BlendMode::difference: return "difference";
        case BlendMode::exclusion: return "exclusion";
        case BlendMode::hue: return "hue";
        case BlendMode::saturation: return "saturation";
        case BlendMode::color: return "color";
        case BlendMode::luminosity: return "luminosity";
        default: return "";
    }
}

// 50 of 200 gives 25%. A size of zero can't be divided by, so half stands in.
std::string percent_of(double value, double size) {
    if (size > 0) return dev_code_number(value / size * 100) + "%";
    return "50%";
}

// Turns a gradient whose points are fractions of the layer into CSS. Linear and angular ones use
// the angle from start to end, and every other kind is written as an ellipse.
std::string gradient_css(const Gradient& g, double w, double h) {
    const auto parts = dev_gradient_stop_css(doc_gradient_stops(g));
    std::string stops;
    for (const std::string& s : parts) {
        if (!stops.empty()) stops += ", ";
        stops += s;
    }
    // Scaled to pixels first, because on a layer that isn't square the angle between the unit
    // points differs from the one on screen.
    const double dx = (g.to.x - g.from.x) * w;
    const double dy = (g.to.y - g.from.y) * h;
    // CSS counts angles clockwise from straight up while y grows downward, hence atan2(dx, -dy):
    // left to right gives 90, top to bottom 180, and right to left gives -90, raised to 270. When
    // both points coincide, 180 stays, which is CSS's own default direction.
    double angle = 180;
    if (dx != 0 || dy != 0) {
        angle = std::fmod(std::atan2(dx, -dy) * kDegPerRad, 360.0);
        if (angle < 0) angle += 360;
    }
    const std::string at = fmt::format("at {}% {}%", dev_code_number(g.from.x * 100), dev_code_number(g.from.y * 100));
    switch (g.kind) {
        case GradientKind::linear: return fmt::format("linear-gradient({}deg, {})", dev_code_number(angle), stops);
        case GradientKind::angular:
            return fmt::format("conic-gradient(from {}deg {}, {})", dev_code_number(angle), at, stops);
        default: {
            // The two radii are the pixel distances from the centre to the width point and to the
            // end point. On a 200 by 100 layer with centre (0.5, 0.5), width (1, 0.5) and end
            // (0.5, 1) they are 100 and 50, both written as 50%.
            const double rx = std::hypot((g.width.x - g.from.x) * w, (g.width.y - g.from.y) * h);
            const double ry = std::hypot((g.to.x - g.from.x) * w, (g.to.y - g.from.y) * h);
            return fmt::format("radial-gradient({} {} {}, {})", percent_of(rx, w), percent_of(ry, h), at, stops);
        }
    }
}

// Nothing comes back for a value that is neither pixels nor percent; the caller then leaves the
// declaration out.
std::optional<std::string> length_opt(const LineHeight& v) {
    if (const auto* p = std::get_if<LineHeightPixels>(&v)) return px(p->value);
    if (const auto* p = std::get_if<LineHeightPercent>(&v)) return dev_code_number(p->value) + "%";
    return std::nullopt;
}

// The family as a CSS string, double quotes turned single. A backslash would escape the character after
// it (a family ending in one swallows the closing quote) and a line break ends a string, so both are escapes.
std::string css_quoted_family(std::string_view family) {
    std::string out = "\"";
    // A line feed becomes a backslash, the hex digit a and a blank. The blank ends the escape;
    // without it a following letter such as b would be read as another hex digit.
    for (char c : family) {
        if (c == '"') out += '\'';
        else if (c == '\\') out += "\\\\";
        else if (c == '\n' || c == '\r' || c == '\f') out += fmt::format("\\{:x} ", static_cast<unsigned char>(c));
        else out += c;
    }
    return out + "\"";
}

// Adds the declarations only text has. Family, size, pixel line height and pixel letter spacing
// may come from variables; the rest are plain values, and those that equal the CSS default are
// mostly left out.
void text_decls(Decls& d, const TextData& t) {
    const TextStyle& s = t.style;
    push(d.out, "font-family", d.bound({"fontFamily"}, css_quoted_family(s.font_family)));
    push(d.out, "font-size", d.px_value(s.font_size, {"fontSize"}));
    push(d.out, "font-weight", std::to_string(dev_code_font_weight(s)));
    if (doc_text_is_italic(s)) push(d.out, "font-style", "italic");
    if (const auto* lp = std::get_if<LineHeightPixels>(&s.line_height))
        push(d.out, "line-height", d.px_value(lp->value, {"lineHeight"}));
    else if (const auto* lc = std::get_if<LineHeightPercent>(&s.line_height))
        push(d.out, "line-height", dev_code_number(lc->value) + "%");
    // A percentage becomes em, so it still follows the font size: 5 gives 0.05em. Zero is left out
    // in both units.
    if (const auto* sp = std::get_if<LetterSpacingPercent>(&s.letter_spacing)) {
        if (sp->value != 0) push(d.out, "letter-spacing", dev_code_number(sp->value / 100) + "em");
    } else if (const auto* sx = std::get_if<LetterSpacingPixels>(&s.letter_spacing)) {
        if (sx->value != 0) push(d.out, "letter-spacing", d.px_value(sx->value, {"letterSpacing"}));
    }
    switch (t.align_h) {
        case TextAlignH::center: push(d.out, "text-align", "center"); break;
        case TextAlignH::right: push(d.out, "text-align", "right"); break;
        case TextAlignH::justified: push(d.out, "text-align", "justify"); break;
        default: break;
    }
    // Small caps is the odd one out: CSS has it under font-variant, not text-transform.
    switch (s.case_) {
        case TextCase::upper: push(d.out, "text-transform", "uppercase"); break;
        case TextCase::lower: push(d.out, "text-transform", "lowercase"); break;
        case TextCase::title: push(d.out, "text-transform", "capitalize"); break;
        case TextCase::smallCaps: push(d.out, "font-variant", "small-caps"); break;
        default: break;
    }
    if (s.decoration != TextDecoration::none) {
        const bool underline = s.decoration == TextDecoration::underline;
        push(d.out, "text-decoration", underline ? "underline" : "line-through");
        // An absent look is replaced by a default one, so the reads below need no further check.
        const DecorationLook look = s.decoration_look.value_or(DecorationLook{});
        if (s.decoration_look) {
            if (look.style == DecorationStyle::wavy) push(d.out, "text-decoration-style", "wavy");
            if (look.style == DecorationStyle::dotted) push(d.out, "text-decoration-style", "dotted");
        }
        if (auto th = length_opt(look.thickness)) push(d.out, "text-decoration-thickness", *th);
        if (look.color) push(d.out, "text-decoration-color", doc_color_css(*look.color));
        // Offset and ink skipping are written for underlines only, as a line through the text has
        // neither.
        if (underline) {
            if (auto off = length_opt(look.offset)) push(d.out, "text-underline-offset", *off);
            if (!look.skip_ink) push(d.out, "text-decoration-skip-ink", "none");
        }
    }
    if (t.leading_trim == LeadingTrim::capHeight) push(d.out, "text-box", "trim-both cap alphabetic");
}

}  // namespace

// The first value recorded for a name wins and later ones are dropped. The set guards against
// duplicates while the list keeps the order of first use for the output.
void CssVars::add(const std::string& name, const std::string& value) {
    if (names.insert(name).second) list.emplace_back(name, value);
}

// A finite wght axis wins over the weight read from the style name.
int dev_code_font_weight(const TextStyle& s) {
    // The inner clamp keeps the number within int before the cast, as converting a double beyond
    // that range is undefined. The outer one holds it to CSS's 1 to 1000: 450.4 gives 450 and 0
    // gives 1.
    if (auto it = s.variations.find("wght"); it != s.variations.end() && std::isfinite(it->second))
        return std::clamp(static_cast<int>(std::clamp(std::round(it->second), -1e6, 1e6)), 1, 1000);
    return doc_font_weight_from_style(s.font_style);
}

// Degrees counted counterclockwise, above -180 and up to 180: a = 0 with b = 1 gives -90. Rounding
// noise is set to a plain 0, and -180 becomes 180 so a half turn has one spelling.
double dev_code_rotation_degrees(const Affine& t) {
    double r = -std::atan2(t.b(), t.a()) * kDegPerRad;
    if (std::fabs(r) < 1e-9) r = 0;
    if (r <= -180) r += 360;
    return r;
}

std::optional<Color> dev_code_stroke_color(const Node& n) {
    // Written as a negated comparison so that a NaN weight also means no stroke.
    if (!(n.stroke().weight > 0)) return std::nullopt;
    for (const Paint& p : n.strokes()) {
        const auto* s = std::get_if<SolidPaint>(&p.kind);
        // Hidden paints and those that aren't a plain colour are passed over; the first visible
        // solid one decides.
        if (!p.visible || s == nullptr) continue;
        Color c = s->color;
        c.a = alpha_times(alpha_times(c.a, p.opacity), p.opacity);
        return c;
    }
    return std::nullopt;
}

// One number for targets that take a single radius. Equal corners give their value; otherwise the
// largest counts, so 4, 8, 0, 0 gives 8.
double dev_code_single_radius(const Node& n) {
    const auto& r = n.corners().radii;
    if (r[0] == r[1] && r[0] == r[2] && r[0] == r[3]) return r[0];
    return std::max({r[0], r[1], r[2], r[3], 0.0});
}

// A short label for layers that generated code can only show as a picture. Kinds without a case of
// their own are called Vector.
std::string_view dev_code_image_label(const Node& n) {
    if (const auto* b = n.as<BooleanOpKind>()) {
        switch (b->op) {
            case BoolOp::subtract: return "Subtract";
            case BoolOp::intersect: return "Intersect";
            case BoolOp::exclude: return "Exclude";
            default: return "Union";
        }
    }
    if (n.is<PageKind>()) return "Page";
    if (n.is<SectionKind>()) return "Section";
    if (n.is<PolygonKind>()) return "Polygon";
    if (n.is<StarKind>()) return "Star";
    if (n.is<LineKind>()) return "Line";
    if (n.is<SliceKind>()) return "Slice";
    return "Vector";
}

// Tries the keys in order, so callers list the most specific first, and the first one bound to a
// variable wins. With a variable named --gap, 8px becomes var(--gap, 8px) and the pair is recorded
// in vars. With no binding the value comes back unchanged.
std::string dev_css_var_value(const Document& doc, const Node& node, const std::vector<std::string_view>& keys,
                              std::string value, CssVars& vars) {
    for (std::string_view k : keys) {
        const Variable* v = dev_bound_variable(doc, node, k, vars.caches);
        if (v == nullptr) continue;
        const std::string name = dev_css_var_name(*v);
        vars.add(name, value);
        return fmt::format("var({}, {})", name, value);
    }
    return value;
}

// Prints what has been recorded so far, so call it after the declarations of all layers that share
// this CssVars. With nothing recorded there is no empty block.
std::string dev_css_root_vars(const CssVars& vars) {
    if (vars.list.empty()) return {};
    std::string out = ":root {\n";
    for (const auto& [name, value] : vars.list) out += fmt::format("  {}: {};\n", name, value);
    out += "}\n";
    return out;
}

// Writes one layer's declarations in a fixed order: size, layout, corners, opacity and blending,
// rotation, fills, stroke, effects, then text. Variables met on the way are added to vars, which
// can be shared between calls. The skip flags leave out an axis whose size the caller doesn't want
// fixed.
std::string dev_css_declarations(const Document& doc, const Node& node, CssVars& vars, bool skip_width,
                                 bool skip_height) {
    Decls d{doc, node, vars, {}};
    if (!skip_width) push(d.out, "width", d.px_value(node.width, {"width"}));
    if (!skip_height) push(d.out, "height", d.px_value(node.height, {"height"}));
    if (const auto& layout = node.layout()) {
        const AutoLayout& al = *layout;
        push(d.out, "display", "flex");
        push(d.out, "flex-direction", al.mode == LayoutMode::vertical ? "column" : "row");
        if (al.wrap) push(d.out, "flex-wrap", "wrap");
        push(d.out, "gap", d.px_value(al.gap, {"gap"}));
        // The array has the order CSS expects: top, right, bottom, left. Each side looks for its
        // own binding, then the one for its axis, then the one for all sides.
        push(d.out, "padding",
             fmt::format("{} {} {} {}", d.px_value(al.padding[0], {"paddingTop", "paddingVertical", "padding"}),
                         d.px_value(al.padding[1], {"paddingRight", "paddingHorizontal", "padding"}),
                         d.px_value(al.padding[2], {"paddingBottom", "paddingVertical", "padding"}),
                         d.px_value(al.padding[3], {"paddingLeft", "paddingHorizontal", "padding"})));
        // Both tables are indexed by the enum's numeric value, so their order must match the
        // enumerators; the remainder keeps the index within the table.
        static constexpr const char* kMain[] = {"flex-start",    "center",       "flex-end",
                                                "space-between", "space-around", "space-evenly"};
        static constexpr const char* kCross[] = {"flex-start", "center", "flex-end", "baseline"};
        push(d.out, "justify-content", kMain[static_cast<std::size_t>(al.main_align) % 6]);
        const std::string cross = kCross[static_cast<std::size_t>(al.cross_align) % 4];
        push(d.out, "align-items", cross);
        // Lines are spread only when the layout wraps. They follow the cross alignment unless
        // space-between is set, and baseline is written as flex-start.
        if (al.wrap)
            push(d.out, "align-content",
                 al.content_align == ContentAlign::spaceBetween ? "space-between"
                 : cross == "baseline"                         ? "flex-start"
                                                               : cross);
    }
    const auto& radii = node.corners().radii;
    // Tested first, so an ellipse is round whatever corner radii it holds.
    if (node.is<EllipseKind>()) {
        push(d.out, "border-radius", "50%");
    } else if (radii[0] > 0 && radii[0] == radii[1] && radii[0] == radii[2] && radii[0] == radii[3]) {
        push(d.out, "border-radius", d.px_value(radii[0], {"cornerRadius"}));
    } else if (std::any_of(radii.begin(), radii.end(), [](double r) { return r > 0; })) {
        const auto corners = dev_corner_radius_values(radii, [&](const std::vector<std::string>& keys, const std::string& v) {
            // The views point into keys and are good only during this call, which is as long as
            // bound needs them.
            Keys k(keys.begin(), keys.end());
            return d.bound(k, v);
        });
        push(d.out, "border-radius", fmt::format("{} {} {} {}", corners[0], corners[1], corners[2], corners[3]));
    }
    if (node.opacity < 1) push(d.out, "opacity", d.bound({"opacity"}, dev_code_number(node.opacity)));
    if (node.blend != BlendMode::passThrough && node.blend != BlendMode::normal)
        push(d.out, "mix-blend-mode", std::string(blend_keyword(node.blend)));
    const double r = dev_code_rotation_degrees(node.transform);
    // A turn of a hundredth of a degree or less counts as none.
    if (std::isfinite(r) && std::fabs(r) > 0.01) {
        // The angle is counterclockwise and CSS turns clockwise, so the sign is flipped: 90 gives
        // rotate(-90deg). The origin has to be given too, since CSS would otherwise turn the layer
        // about its centre.
        push(d.out, "transform", fmt::format("rotate({}deg)", dev_code_number(-r)));
        push(d.out, "transform-origin", "top left");
    }
    const TextData* text = node.as<TextData>();
    const auto& fills = node.fills();
    // Each visible fill writes its own line, and where a property repeats, CSS keeps the last. The
    // index matters because only the fill at position 0 can take the variable bound to fill.
    for (std::size_t i = 0; i < fills.size(); ++i) {
        const Paint& p = fills[i];
        if (!p.visible) continue;
        if (const auto* s = std::get_if<SolidPaint>(&p.kind)) {
            Color c = s->color;
            c.a = alpha_times(c.a, p.opacity);
            std::string v = doc_color_css(c);
            if (i == 0) v = d.bound({"fill"}, std::move(v));
            push(d.out, text ? "color" : "background", v);
        } else if (const auto* g = std::get_if<Gradient>(&p.kind)) {
            // An empty result means the gradient can be written as it stands; otherwise the
            // replacement is written, with a note in the CSS.
            const std::optional<Gradient> concentric = render_gradient_concentric(*g);
            if (concentric)
                d.out += "/* CSS radial gradients have no focal point: these circles share one centre, their stops "
                         "re-spread to look alike */\n";
            push(d.out, "background", gradient_css(concentric ? *concentric : *g, node.width, node.height));
        } else if (std::holds_alternative<ImagePaint>(p.kind)) {
            push(d.out, "background", "url(image.png) center / cover");
        } else {
            push(d.out, "background", "url(pattern.png) repeat");
        }
    }
    if (const auto c = dev_code_stroke_color(node))
        push(d.out, "border", fmt::format("{} solid {}", d.px_value(node.stroke().weight, {"strokeWeight"}),
                                          d.bound({"stroke"}, doc_color_css(*c))));
    // CSS takes all shadows in one comma-separated value; separate declarations would override
    // each other.
    std::string shadows;
    for (const Effect& e : node.effects()) {
        if (!e.visible) continue;
        if (auto css = dev_css_shadow(e)) {
            if (!shadows.empty()) shadows += ", ";
            shadows += *css;
        }
    }
    if (!shadows.empty()) push(d.out, "box-shadow", shadows);
    // Blur radii are halved for CSS, so 10 gives blur(5px), and only uniform blurs are written.
    // Glass uses its frost the same way, held to 0 to 1000, with 2px when the frost isn't finite.
    for (const Effect& e : node.effects()) {
        if (!e.visible) continue;
        if (const auto* b = std::get_if<LayerBlur>(&e.kind); b && b->blur_type == BlurType::uniform)
            push(d.out, "filter", fmt::format("blur({})", px(b->radius * 0.5)));
        else if (const auto* bb = std::get_if<BackgroundBlur>(&e.kind); bb && bb->blur_type == BlurType::uniform)
            push(d.out, "backdrop-filter", fmt::format("blur({})", px(bb->radius * 0.5)));
        else if (const auto* gl = std::get_if<Glass>(&e.kind))
            push(d.out, "backdrop-filter",
                 fmt::format("blur({})", px(std::isfinite(gl->frost) ? std::clamp(gl->frost, 0.0, 1000.0) * 0.5 : 2.0)));
    }
    if (text) text_decls(d, *text);
    // A member isn't moved on return by itself, so the explicit move saves copying the text.
    return std::move(d.out);
}

}  // namespace zelto
