/*
 * Finds and normalises the keys that bind variables to entries of a layer's lists, and writes
 * variable values into effects, paints and layout grids. The key helpers read a layer's bindings
 * through var_parse_bound_field, which separates list keys from plain ones. The setters change
 * just the list they are handed, so storing it back in a document is up to the caller. An index
 * past the end is ignored, except that a color for paint 0 of an empty list creates that paint.
 * Numbers that are not finite are ignored too.
 */
#include "zelto/engine/variables/var_fields.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "zelto/base/saturate.hpp"

namespace zelto {

// Rebuilding the key from its parsed parts gives one spelling per field, such as fills/0/color, so
// keys can be compared as text. A key that does not parse as a list key comes back unchanged.
std::string var_canonical_field_key(std::string_view key) {
    if (auto b = var_parse_bound_field(key)) return fmt::format("{}/{}/{}", b->list, b->index, b->field);
    return std::string(key);
}

// Returns the key as the layer stores it, not its canonical form, so it can be used to look up or
// erase that binding.
std::optional<std::string> var_bound_color_key(const Node& layer, bool fills, std::uint64_t index) {
    const std::string_view list = fills ? "fills" : "strokes";
    for (const auto& [key, variable] : layer.bound()) {
        auto b = var_parse_bound_field(key);
        if (b && b->list == list && b->index == index && b->field == "color") return key;
    }
    return std::nullopt;
}

// Collects the bindings a style made from this layer would carry, under the style's own keys. An
// unknown slot gives an empty map.
std::map<std::string, std::string> style_bindings_from_node(const Node& layer, std::string_view slot,
                                                            const Style& style) {
    std::map<std::string, std::string> out;
    for (const auto& [key, variable] : layer.bound()) {
        auto b = var_parse_bound_field(key);
        std::optional<std::string> taken;
        // Both paint slots are written under fills, so a layer's strokes/1/color becomes
        // fills/1/color in a stroke style.
        if (slot == "fillStyle" || slot == "strokeStyle") {
            const std::string_view list = slot == "fillStyle" ? "fills" : "strokes";
            if (b && b->list == list) taken = fmt::format("fills/{}/{}", b->index, b->field);
        } else if (slot == "effectStyle" || slot == "gridStyle") {
            const std::string_view list = slot == "effectStyle" ? "effects" : "layoutGrids";
            if (b && b->list == list) taken = key;
        } else if (slot == "textStyle") {
            // Text styles take plain keys; a key that parses as a list key belongs to another
            // slot.
            if (!b) taken = key;
        }
        // Fields for which this style reports no type are left out.
        if (!taken || !style_bound_field_type(style, *taken)) continue;
        // If two spellings rewrite to the same key, the later one in the layer's order wins.
        out.insert_or_assign(std::move(*taken), variable);
    }
    return out;
}

namespace {

// Leaves out untouched unless it returns true.
bool finite_number(const VariableValue& v, double& out) {
    const double* d = std::get_if<double>(&v);
    if (!d || !std::isfinite(*d)) return false;
    out = *d;
    return true;
}

}  // namespace

void var_set_effect_field(std::vector<Effect>& effects, std::uint64_t index, std::string_view field,
                          const VariableValue& value) {
    if (index >= effects.size()) return;
    EffectKind& kind = effects[static_cast<std::size_t>(index)].kind;
    // Both shadow kinds are reached through their common base, and both blur kinds likewise below.
    // At most one of the two pointers is set, and an effect of another kind leaves both null.
    Shadow* shadow = std::holds_alternative<DropShadow>(kind)    ? static_cast<Shadow*>(&std::get<DropShadow>(kind))
                     : std::holds_alternative<InnerShadow>(kind) ? static_cast<Shadow*>(&std::get<InnerShadow>(kind))
                                                                 : nullptr;
    Blur* blur = std::holds_alternative<LayerBlur>(kind)        ? static_cast<Blur*>(&std::get<LayerBlur>(kind))
                 : std::holds_alternative<BackgroundBlur>(kind) ? static_cast<Blur*>(&std::get<BackgroundBlur>(kind))
                                                                : nullptr;
    // Color is settled before the number check, which would reject it. On a blur it changes
    // nothing.
    if (field == "color") {
        if (const Color* c = std::get_if<Color>(&value); c && shadow) shadow->color = *c;
        return;
    }
    double n = 0;
    if (!finite_number(value, n)) return;
    if (shadow) {
        // Offsets and spread may be negative, while a radius is held at zero or above: -4 becomes
        // 0.
        if (field == "offsetX") shadow->offset.x = n;
        else if (field == "offsetY") shadow->offset.y = n;
        else if (field == "radius") shadow->radius = std::max(n, 0.0);
        else if (field == "spread") shadow->spread = n;
    } else if (blur) {
        if (field == "radius") blur->radius = std::max(n, 0.0);
        else if (field == "startRadius") blur->start_radius = std::max(n, 0.0);
    }
}

// Replaces the paint's whole kind, so a gradient at this index becomes a solid; the paint's other
// members are kept.
void var_set_paint_color(std::vector<Paint>& paints, std::uint64_t index, Color color) {
    if (index < paints.size()) {
        paints[static_cast<std::size_t>(index)].kind = SolidPaint{color};
    } else if (index == 0 && paints.empty()) {
        Paint p;
        p.kind = SolidPaint{color};
        paints.push_back(std::move(p));
    }
}

// Unlike var_set_paint_color, this keeps the kind: a paint that is not a gradient, or a stop past
// the end, is left alone.
void var_set_stop_color(std::vector<Paint>& paints, std::uint64_t index, std::uint64_t stop, Color color) {
    if (index >= paints.size()) return;
    auto* g = std::get_if<Gradient>(&paints[static_cast<std::size_t>(index)].kind);
    if (!g || stop >= g->stops.size()) return;
    g->stops[static_cast<std::size_t>(stop)].color = color;
}

void var_set_grid_field(std::vector<LayoutGrid>& grids, std::uint64_t index, std::string_view field, double value) {
    if (index >= grids.size() || !std::isfinite(value)) return;
    LayoutGrid& g = grids[static_cast<std::size_t>(index)];
    // Size, gutter and count have a lower bound, but offset may be negative. Count is rounded and
    // then held within 1 to 1000, so 0.2 gives 1 and 2500 gives 1000; clamping before the cast
    // keeps the value within the 32-bit range.
    if (field == "size") g.size = std::max(value, 0.0);
    else if (field == "gutter") g.gutter = std::max(value, 0.0);
    else if (field == "offset") g.offset = value;
    else if (field == "count") g.count = static_cast<std::uint32_t>(std::clamp<std::int64_t>(saturating_round<std::int64_t>(value), 1, 1000));
}

}  // namespace zelto
