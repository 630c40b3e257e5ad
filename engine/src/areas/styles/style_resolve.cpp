// A style's value in a set of variable modes, and the slots layers link styles through.
#include <algorithm>
#include <cmath>

#include "zelto/document/var_modes.hpp"
#include "zelto/engine/routines/map_filters.hpp"
#include "areas/styles/style_sync.hpp"
#include "zelto/engine/variables/var_fields.hpp"

namespace zelto {
namespace {

// Empty text counts as blank too, since all_of holds over nothing. The range from \t to \r covers
// the character codes 9 to 13.
bool blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Writes one bound field of a text style. The value's type picks the group of keys tried, so a
// number bound to "fontFamily" or a string bound to "fontSize" matches nothing and the field keeps
// what it had.
void resolve_text_field(TextStyle& t, std::string_view key, const VariableValue& value) {
    if (const double* d = std::get_if<double>(&value)) {
        // std::clamp would hand a NaN straight through and turn an infinity into a limit, so both
        // are dropped first.
        if (!std::isfinite(*d)) return;
        // A variable holding 0 gives size 1, and one holding 9000 gives 5000.
        if (key == "fontSize") t.font_size = std::clamp(*d, 1.0, 5000.0);
        else if (key == "lineHeight") t.line_height = LineHeightPixels{std::clamp(*d, 0.0, 100000.0)};
        else if (key == "letterSpacing") t.letter_spacing = LetterSpacingPixels{std::clamp(*d, -10000.0, 10000.0)};
        return;
    }
    const auto* s = std::get_if<std::string>(&value);
    if (!s || blank(*s)) return;
    if (key == "fontFamily") t.font_family = *s;
    else if (key == "fontStyle") t.font_style = *s;
}

}  // namespace

bool style_is_slot(std::string_view slot) {
    return std::find(std::begin(kStyleSlots), std::end(kStyleSlots), slot) != std::end(kStyleSlots);
}

std::optional<std::string>* style_slot_ref(StyleRefs& refs, std::string_view slot) {
    if (slot == "fillStyle") return &refs.fill;
    if (slot == "strokeStyle") return &refs.stroke;
    if (slot == "effectStyle") return &refs.effect;
    if (slot == "gridStyle") return &refs.grid;
    if (slot == "textStyle") return &refs.text;
    return nullptr;
}

const std::optional<std::string>* style_slot_ref(const StyleRefs& refs, std::string_view slot) {
    // The cast only reuses the lookup above: nothing is written through it, and the result is
    // const again.
    return style_slot_ref(const_cast<StyleRefs&>(refs), slot);
}

bool style_fits_slot(const Style& s, std::string_view slot) {
    if (slot == "fillStyle" || slot == "strokeStyle") return std::holds_alternative<StylePaint>(s.kind);
    if (slot == "textStyle") return std::holds_alternative<StyleText>(s.kind);
    if (slot == "effectStyle") return std::holds_alternative<StyleEffect>(s.kind);
    return slot == "gridStyle" && std::holds_alternative<StyleGrid>(s.kind);
}

// Keys are views into the styles' strings and values point at the vector's elements, so the vector
// must outlive the index and stay unmodified while it is used.
StyleIndex::StyleIndex(const std::vector<Style>& styles) {
    // The first style whose id or name equals a text wins: earlier entries are never replaced.
    for (const Style& st : styles) {
        // List order outranks the id/name distinction: if the first style is named "x" and the
        // second has the id "x", looking up "x" finds the first.
        first_.try_emplace(st.id, &st);
        first_.try_emplace(st.name, &st);
    }
}

const Style* StyleIndex::find(std::string_view ref) const {
    auto it = first_.find(ref);
    return it == first_.end() ? nullptr : it->second;
}

// Starts from the stored value and overwrites field by field, so a binding that doesn't resolve,
// doesn't parse or has the wrong type leaves the stored field showing.
StyleKind style_resolve_in_modes(const Variables& vars, const Style& style, const ModeChoices& modes) {
    StyleKind out = style.kind;
    for (const auto& [key, ref] : style.bound) {
        const std::optional<VariableValue> value = doc_variable_resolve(vars, ref, modes);
        if (!value) continue;
        if (auto* t = std::get_if<StyleText>(&out)) {
            // Text keys are plain field names such as "fontSize", so they are handled before the
            // list/index/field parsing the other kinds need.
            resolve_text_field(t->style, key, *value);
            continue;
        }
        const auto b = var_parse_bound_field(key);
        if (!b) continue;
        if (auto* e = std::get_if<StyleEffect>(&out)) {
            if (b->list == "effects") var_set_effect_field(e->effects, b->index, b->field, *value);
        } else if (auto* g = std::get_if<StyleGrid>(&out)) {
            const double* d = std::get_if<double>(&*value);
            if (b->list == "layoutGrids" && d) var_set_grid_field(g->grids, b->index, b->field, *d);
        } else if (auto* p = std::get_if<StylePaint>(&out)) {
            const Color* c = std::get_if<Color>(&*value);
            // Paint bindings are keyed under "fills" even when the style is linked from a stroke
            // slot.
            if (b->list != "fills" || !c) continue;
            if (auto stop = var_parse_stop_field(b->field)) var_set_stop_color(p->paints, b->index, *stop, *c);
            else var_set_paint_color(p->paints, b->index, *c);
        }
    }
    return out;
}

StyleKind style_value_for_layer(const Document& doc, const Style& style, NodeId layer) {
    // Without bindings the value can't depend on modes, so the layer's modes are not looked up.
    if (style.bound.empty()) return style.kind;
    return style_resolve_in_modes(*doc.variables, style, doc_node_var_modes(doc, layer));
}

}  // namespace zelto
