// Linking a layer to a local style: the style's value, as the layer's modes show it, is copied onto
// the layer. Every refusal comes before the first write, so a pass that ignores the result never
// leaves a layer half rewritten.
#include <fmt/format.h>

#include "zelto/document/text_data.hpp"
#include "core/cmd_error_doc.hpp"
#include "areas/styles/doc_side_props.hpp"
#include "zelto/engine/routines/map_filters.hpp"
#include "areas/styles/style_sync.hpp"

namespace zelto {

CmdStatus style_apply_to_node(Document& doc, NodeId id, std::string_view slot, const std::optional<std::string>& ref) {
    const Style* style = nullptr;
    if (ref) {
        style = doc_style_find(*doc.styles, *ref);
        if (!style) return std::unexpected(CmdError::message(fmt::format("no such style `{}`", *ref)));
    }
    if ((style && !style_fits_slot(*style, slot)) || !style_is_slot(slot))
        return std::unexpected(CmdError::message(fmt::format("style doesn't fit `{}`", slot)));
    if (!doc_node(doc, id)) return std::unexpected(CmdError::no_such_node(id));
    // Layer writes leave the style list alone: `style` stays valid.
    std::optional<StyleKind> value;
    if (style) value = style_value_for_layer(doc, *style, id);
    auto m = doc_node_mut(doc, id);
    if (!m) return std::unexpected(cmd_error_from_doc(m.error()));
    Node& n = **m;
    if (!style) {
        style_slot_ref(n.styles_mut(), slot)->reset();
        if (auto* text = n.is<TextData>() ? n.as_mut<TextData>() : nullptr; slot == "textStyle" && text)
            doc_text_detach_style_range(*text, 0, doc_text_char_count(*text));
        return {};
    }
    style_write_to_layer(n, slot, *style, std::move(*value));
    return {};
}

namespace {

// The layer's own bindings of the slot's property go; the bound map is copied only when it holds some.
void drop_taken_over_bindings(Node& n, std::string_view slot, const Style& style) {
    if (n.bound().empty()) return;
    BoundMap bound = n.bound();
    filter_style_takeover(bound, slot, std::holds_alternative<StyleText>(style.kind));
    if (bound != n.bound()) n.set_bound(std::move(bound));
}

// The references stay shared with earlier versions when the slot already names the style.
void record_style_id(Node& n, std::string_view slot, const Style& style) {
    if (const auto* ref = style_slot_ref(n.styles(), slot); *ref && **ref == style.id) return;
    *style_slot_ref(n.styles_mut(), slot) = style.id;
}

}  // namespace

void style_write_to_layer(Node& n, std::string_view slot, const Style& style, StyleKind value) {
    drop_taken_over_bindings(n, slot, style);
    if (auto* p = std::get_if<StylePaint>(&value)) slot == "fillStyle" ? n.set_fills(std::move(p->paints)) : n.set_strokes(std::move(p->paints));
    else if (auto* e = std::get_if<StyleEffect>(&value)) n.set_effects(std::move(e->effects));
    else if (auto* g = std::get_if<StyleGrid>(&value)) n.set_grids(std::move(g->grids));
    else if (auto* text = n.is<TextData>() ? n.as_mut<TextData>() : nullptr; text && std::holds_alternative<StyleText>(value))
        doc_text_apply_style_range(*text, 0, doc_text_char_count(*text), std::get<StyleText>(value).style, style.id);
    record_style_id(n, slot, style);
}

void style_write_shared_paints(Node& n, std::string_view slot, const Style& style, const Cow<std::vector<Paint>>& paints) {
    drop_taken_over_bindings(n, slot, style);
    if (slot == "fillStyle") n.set_fills_shared(paints);
    else n.set_strokes_shared(paints);
    record_style_id(n, slot, style);
}

}  // namespace zelto
