// The rows of paints and effects in the inspector: one row per visible entry, in the layer's order.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "zelto/document/color.hpp"
#include "zelto/engine/inspect.hpp"
#include "areas/dev/dev_routines.hpp"
#include "zelto/engine/variables/var_fields.hpp"

namespace zelto {
namespace {

// Turns paints and effects into InspectRow values: a label, a value text, an optional swatch
// colour as hex and an optional token. dev_paint_rows and dev_effect_rows pass over invisible
// entries and hand the others to dev_paint_row or effect_row, which choose the text by the
// alternative held in kind. The row builders leave the token empty; dev_paint_rows then sets it
// when a variable is bound to that paint's colour. Fractions are written through percent and noise
// or texture sizes through effect_size, so a non-finite value there still gives a readable number.
long percent(double fraction) {
    const double v = fraction * 100;
    // Tested after the multiplication, so a finite fraction that overflows to infinity also reads
    // as 0.
    if (!std::isfinite(v)) return 0;
    // lround's result is unspecified when the rounded value does not fit in long, hence the clamp
    // first. Halves round away from zero: 0.125 gives 12.5 and then 13.
    return std::lround(std::clamp(v, -1e15, 1e15));
}

std::string percent_text(double fraction) { return fmt::format("{}%", percent(fraction)); }

std::string point_text(const Point& p) { return fmt::format("{}% {}%", percent(p.x), percent(p.y)); }

// A size of 0 reads as 0.01 and 5000 as 1000, while NaN and infinity read as 0.5.
double effect_size(double v) { return std::isfinite(v) ? std::clamp(v, 0.01, 1000.0) : 0.5; }

// A missing size_y takes the raw size, so both halves of the pair go through the same clamp and
// come out equal.
std::string size_pair(double size, const std::optional<double>& size_y) {
    return size_label(effect_size(size), effect_size(size_y.value_or(size)));
}

// The format f changes only the value text; the swatch is hex whatever f is.
InspectRow shadow_row(std::string label, const Shadow& s, ColorFormat f) {
    return {std::move(label),
            fmt::format("{} {} {} {} {}", dev_format_number(s.offset.x), dev_format_number(s.offset.y),
                        dev_format_number(s.radius), dev_format_number(s.spread), dev_format_color(f, s.color)),
            doc_color_hex(s.color), std::nullopt};
}

InspectRow blur_row(std::string label, const Blur& b) {
    std::string value = dev_format_number(b.radius);
    // For a progressive blur, radius is the value at the end point and start_radius the one at the
    // start. The points are fractions, so (0.5, 0) reads "50% 0%".
    if (b.blur_type == BlurType::progressive)
        value = fmt::format("Progressive {} \u2192 {} from {} to {}", dev_format_number(b.start_radius),
                            dev_format_number(b.radius), point_text(b.start), point_text(b.end));
    return {std::move(label), std::move(value), std::nullopt, std::nullopt};
}

// Mono and duo use the main colour as the swatch; duo's secondary colour appears only in the text.
// Multi has no colour of its own and shows its opacity instead.
InspectRow noise_row(const Noise& n, ColorFormat f) {
    const std::string size = size_pair(n.size, n.size_y);
    switch (n.mode) {
        case NoiseMode::mono:
            return {"Noise", fmt::format("Mono {} {}% {}", size, percent(n.density), dev_format_color(f, n.color)),
                    doc_color_hex(n.color), std::nullopt};
        case NoiseMode::duo:
            return {"Noise",
                    fmt::format("Duo {} {}% {} {}", size, percent(n.density), dev_format_color(f, n.color),
                                dev_format_color(f, n.secondary)),
                    doc_color_hex(n.color), std::nullopt};
        // Leaves the switch for the return below, which also covers a mode value outside the
        // enumerators.
        case NoiseMode::multi: break;
    }
    return {"Noise", fmt::format("Multi {} {}% {}", size, percent(n.density), percent_text(n.opacity)), std::nullopt,
            std::nullopt};
}

InspectRow effect_row(const Effect& e, ColorFormat f) {
    if (const auto* s = std::get_if<DropShadow>(&e.kind)) return shadow_row("Drop shadow", *s, f);
    if (const auto* s = std::get_if<InnerShadow>(&e.kind)) return shadow_row("Inner shadow", *s, f);
    if (const auto* b = std::get_if<LayerBlur>(&e.kind)) return blur_row("Layer blur", *b);
    if (const auto* b = std::get_if<BackgroundBlur>(&e.kind)) return blur_row("Background blur", *b);
    if (const auto* n = std::get_if<Noise>(&e.kind)) return noise_row(*n, f);
    if (const auto* t = std::get_if<Texture>(&e.kind))
        return {"Texture",
                fmt::format("{} {}{}", size_pair(t->size, t->size_y), dev_format_number(t->radius),
                            t->clip_to_shape ? " clipped" : ""),
                std::nullopt, std::nullopt};
    // Glass is what remains after the tests above. std::get throws if kind holds something else,
    // so a new effect alternative needs its own branch before this line.
    const auto& g = std::get<Glass>(e.kind);
    return {"Glass",
            fmt::format("{}\u00b0 {}% refraction {}% depth {} dispersion {}% frost {} splay {}%",
                        dev_format_number(g.light_angle), percent(g.light_intensity), percent(g.refraction),
                        dev_format_number(g.depth), percent(g.dispersion), dev_format_number(g.frost),
                        percent(g.splay)),
            std::nullopt, std::nullopt};
}

std::string_view gradient_label(GradientKind k) {
    switch (k) {
        case GradientKind::linear: return "Linear";
        case GradientKind::radial: return "Radial";
        case GradientKind::angular: return "Angular";
        case GradientKind::diamond: return "Diamond";
    }
    return "Linear";
}

}  // namespace

InspectRow dev_paint_row(const Paint& p, ColorFormat f) {
    if (const auto* s = std::get_if<SolidPaint>(&p.kind)) {
        Color c = s->color;
        // The paint's opacity is folded into the alpha of a local copy, so text and swatch show
        // the combined value: alpha 0.5 at opacity 0.5 gives 0.25.
        float a = c.a * p.opacity;
        // NaN has to be caught first, since its comparisons are false and clamp alone would let it
        // through.
        a = std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 0.0f;
        c.a = a;
        return {"Solid", dev_format_color(f, c), doc_color_hex(c), std::nullopt};
    }
    if (const auto* g = std::get_if<Gradient>(&p.kind)) {
        std::string stops;
        for (const std::string& t :
             dev_gradient_stop_texts(g->stops, [f](const Color& c) { return dev_format_color(f, c); }))
            stops += (stops.empty() ? "" : ", ") + t;
        std::optional<std::string> color;
        // front() on an empty list is undefined, so a gradient without stops gets no swatch;
        // otherwise the first stop's colour stands for the whole gradient.
        if (!g->stops.empty()) color = doc_color_hex(g->stops.front().color);
        return {std::string(gradient_label(g->kind)), std::move(stops), std::move(color), std::nullopt};
    }
    const bool image = std::holds_alternative<ImagePaint>(p.kind);
    return {image ? "Image" : "Pattern", percent_text(p.opacity), std::nullopt, std::nullopt};
}

std::vector<InspectRow> dev_paint_rows(const std::vector<Paint>& paints, bool fills, const Node& node,
                                       const Document& doc, ColorFormat f, EngineCaches* caches) {
    std::vector<InspectRow> rows;
    for (std::size_t i = 0; i < paints.size(); ++i) {
        if (!paints[i].visible) continue;
        InspectRow row = dev_paint_row(paints[i], f);
        // The index i counts hidden paints too, because the key is looked up by place in the full
        // list. If the first of two paints is hidden, the only row is still looked up with i = 1.
        if (!node.bound().empty())
            if (const auto key = var_bound_color_key(node, fills, i))
                if (const Variable* v = dev_bound_variable(doc, node, *key, caches)) row.token = v->name;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Takes no document or node, so the rows come back without tokens.
std::vector<InspectRow> dev_effect_rows(const std::vector<Effect>& effects, ColorFormat f) {
    std::vector<InspectRow> rows;
    for (const Effect& e : effects)
        if (e.visible) rows.push_back(effect_row(e, f));
    return rows;
}

}  // namespace zelto
