// The picker's current colour and remembered hue: the hue of a grey or black has no value of its own,
// so the triple the user set is kept while the colour it was shown for stays the same.
#include "colorpicker/hsb.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "colorpicker/values.hpp"

namespace zelto {

std::uint32_t cp_color_key(const Color& c) { return doc_color_rgba8(c); }

CpHsb cp_hsb_for(const CpHsb* stored, const Color& current) {
    const std::uint32_t key = cp_color_key(current);
    if (stored && stored->key == key) return *stored;
    const ColorHsv hsb = color_hsb_of(current);
    return {hsb.hue, hsb.saturation, hsb.value, key};
}

float cp_hue_from_bar(float t) {
    if (!std::isfinite(t)) return 0;
    return std::clamp(t * 360.0f, 0.0f, 359.9f);
}

std::optional<Color> cp_current_color(const Paint& p, std::size_t selected_stop) {
    if (const auto* solid = std::get_if<SolidPaint>(&p.kind)) {
        const Color& c = solid->color;
        return Color{c.r, c.g, c.b, color_unit(static_cast<double>(c.a) * static_cast<double>(p.opacity))};
    }
    if (const auto* g = std::get_if<Gradient>(&p.kind))
        if (selected_stop < g->stops.size()) return g->stops[selected_stop].color;
    return std::nullopt;
}

void cp_write_back(Paint& p, const Color& c, std::size_t selected_stop) {
    const Color clean{color_unit(c.r), color_unit(c.g), color_unit(c.b), color_unit(c.a)};
    if (auto* solid = std::get_if<SolidPaint>(&p.kind)) {
        solid->color = Color{clean.r, clean.g, clean.b, 1};
        p.opacity = clean.a;
    } else if (auto* g = std::get_if<Gradient>(&p.kind)) {
        if (selected_stop < g->stops.size()) g->stops[selected_stop].color = clean;
    }
}

}  // namespace zelto
