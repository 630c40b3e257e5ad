/*
 * Builds document styles from the root's definitions by reading each definition's node with the
 * same readers that serve layers. The value is read first, then the variables bound to it, and the
 * finished style is appended to the document. Definitions with no id, node or type, or of an
 * unsupported type, are skipped. Once added, a style is found by id, so layers that refer to it
 * link to it instead of making one from their own values.
 */
#include "rest/rest_styles.hpp"

#include <fmt/format.h>

#include "rest/rest_bindings.hpp"
#include "rest/rest_effects.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_paints.hpp"
#include "rest/rest_text.hpp"

namespace zelto {

namespace {

// A FILL node without readable paints still makes a style, with an empty paint list. Text is read
// over a default TextStyle, so fields the definition lacks keep the defaults.
std::optional<StyleKind> style_kind(RestImport& im, std::string_view type, FlatValue node) {
    if (type == "FILL") return StylePaint{rest_read_paints(im, node, "fills").value_or(std::vector<Paint>{})};
    if (type == "TEXT") {
        FlatValue style = rest_member(node, "style");
        return StyleText{doc_text_style_unlinked(rest_read_text_style(im, style ? style : flat_empty_object(), TextStyle{}))};
    }
    if (type == "EFFECT") return StyleEffect{rest_read_effects(im, node)};
    if (type == "GRID") return StyleGrid{rest_read_layout_grids(node)};
    return std::nullopt;
}

// The definition node's bindings read as a layer's would, onto a stand-in layer carrying the
// style's value; those with a path on a style of the kind are kept.
std::map<std::string, std::string> style_bindings(RestImport& im, const StyleKind& kind, FlatValue node) {
    Node scratch = doc_node_new(0, RectangleKind{}, "", 0, 0);
    // The word picks which binding paths apply; "fill" stands for paint styles, the one branch
    // below that doesn't set it.
    std::string_view word = "fill";
    if (const auto* t = std::get_if<StyleText>(&kind)) {
        TextData text;
        text.style = t->style;
        scratch.kind = KindBox<TextData>(std::move(text));
        word = "text";
    } else if (const auto* p = std::get_if<StylePaint>(&kind)) {
        scratch.set_fills(p->paints);
    } else if (const auto* e = std::get_if<StyleEffect>(&kind)) {
        scratch.set_effects(e->effects);
        word = "effect";
    } else if (const auto* g = std::get_if<StyleGrid>(&kind)) {
        scratch.set_grids(g->grids);
        word = "grid";
    }
    rest_read_bound_variables(im, scratch, node);
    std::map<std::string, std::string> out;
    for (const auto& [field, variable] : scratch.bound())
        if (auto path = rest_style_binding_path(word, field)) out[*path] = variable;
    return out;
}

}  // namespace

void rest_read_style_definitions(RestImport& im, FlatValue root) {
    for (FlatValue def : rest_get_array(root, "styleDefinitions", kRestStyleDefinitionsMax)) {
        auto id_text = rest_get_text(def, "id");
        FlatValue node = rest_get_object(def, "node");
        auto type = rest_get_text(def, "styleType");
        if (!id_text || id_text->empty() || !node || !type) continue;
        std::string id = rest_cut_text(*id_text);
        // Each style is appended before the next definition is looked at, so among definitions
        // with the same id the first one that can be read wins.
        if (doc_style_find(*im.document.styles, id)) continue;
        auto kind = style_kind(im, *type, *node);
        if (!kind) continue;
        Style s;
        auto name = rest_get_text(def, "name");
        s.name = name ? rest_cut_text(*name) : fmt::format("Style {}", id);
        if (auto d = rest_get_text(def, "description")) s.description = rest_cut_text(*d);
        s.id = std::move(id);
        // Must come before the next line, which moves the value out of `kind`.
        s.bound = style_bindings(im, *kind, *node);
        s.kind = std::move(*kind);
        im.document.styles.mut().push_back(std::move(s));
    }
}

}  // namespace zelto
