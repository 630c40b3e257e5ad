// Linking a layer to a local style: the style's values are copied onto the layer.
#include <fmt/format.h>

#include "zelto/engine/cmd_error_doc.hpp"
#include "zelto/engine/props/doc_side_props.hpp"

namespace zelto {

namespace {

// The result points into the layer's own refs, so it may only be used while that node stays in
// place. Null means the key names no style slot.
std::optional<std::string>* ref_slot(StyleRefs& refs, std::string_view key) {
    if (key == "fillStyle") return &refs.fill;
    if (key == "strokeStyle") return &refs.stroke;
    if (key == "effectStyle") return &refs.effect;
    if (key == "gridStyle") return &refs.grid;
    if (key == "textStyle") return &refs.text;
    return nullptr;
}

// Fill and stroke take the same paint styles, so one style can serve both keys. An unknown key
// fits nothing.
bool fits(const Style& s, std::string_view key) {
    if (key == "fillStyle" || key == "strokeStyle") return std::holds_alternative<StylePaint>(s.kind);
    if (key == "textStyle") return std::holds_alternative<StyleText>(s.kind);
    if (key == "effectStyle") return std::holds_alternative<StyleEffect>(s.kind);
    return key == "gridStyle" && std::holds_alternative<StyleGrid>(s.kind);
}

}  // namespace

CmdStatus style_apply_ref(Document& doc, NodeId id, std::string_view key, const std::optional<std::string>& ref) {
    // Held by value, so nothing after the layer is opened for change depends on a pointer into the
    // document's style list.
    std::optional<Style> style;
    if (ref) {
        // Both checks run before the layer is touched, so an unknown or unfitting style changes
        // nothing on it.
        const Style* s = doc_style_find(*doc.styles, *ref);
        if (!s) return std::unexpected(CmdError::message(fmt::format("no such style `{}`", *ref)));
        if (!fits(*s, key)) return std::unexpected(CmdError::message(fmt::format("style doesn't fit `{}`", key)));
        style = *s;
    }
    auto m = doc_node_mut(doc, id);
    if (!m) return std::unexpected(cmd_error_from_doc(m.error()));
    Node& n = **m;
    auto* slot = ref_slot(n.styles_mut(), key);
    if (!slot) return std::unexpected(CmdError::message(fmt::format("style doesn't fit `{}`", key)));
    auto* text = n.is<TextData>() ? n.as_mut<TextData>() : nullptr;
    // Unlinking clears the reference but leaves the copied paints, effects or grids on the layer.
    // For text the characters carry the style link as well, so it is detached over the whole
    // range.
    if (!style) {
        slot->reset();
        if (key == "textStyle" && text) doc_text_detach_style_range(*text, 0, doc_text_char_count(*text));
        return {};
    }
    // The key decides where paints go, since the style's kind is the same for fills and strokes.
    if (const auto* p = std::get_if<StylePaint>(&style->kind)) key == "fillStyle" ? n.set_fills(p->paints) : n.set_strokes(p->paints);
    else if (const auto* e = std::get_if<StyleEffect>(&style->kind)) n.set_effects(e->effects);
    else if (const auto* g = std::get_if<StyleGrid>(&style->kind)) n.set_grids(g->grids);
    else if (const auto* t = std::get_if<StyleText>(&style->kind); t && text)
        doc_text_apply_style_range(*text, 0, doc_text_char_count(*text), t->style, style->id);
    *slot = style->id;
    return {};
}

}  // namespace zelto
