// Style references of REST layers: a file's style values stand only on the layers that use them,
// so the first layer that refers to a style makes it.
#include <fmt/format.h>

#include "rest/rest_json.hpp"
#include "rest/rest_styles.hpp"

namespace zelto {

namespace {

// Copies the layer's current values for `key` into a style kind and points `slot` at the matching
// member of `refs`. For an unknown key, or "text" on a layer without text, it returns nullopt and
// leaves `slot` alone, so the caller must test the result before writing through it.
std::optional<StyleKind> kind_from_layer(const Node& node, std::string_view key, std::optional<std::string>*& slot,
                                         StyleRefs& refs) {
    if (key == "fill" || key == "fills") {
        slot = &refs.fill;
        return StylePaint{node.fills()};
    }
    if (key == "stroke" || key == "strokes") {
        slot = &refs.stroke;
        return StylePaint{node.strokes()};
    }
    if (key == "effect" || key == "effects") {
        slot = &refs.effect;
        return StyleEffect{node.effects()};
    }
    if (key == "grid" || key == "grids") {
        slot = &refs.grid;
        return StyleGrid{node.grids()};
    }
    if (key == "text")
        if (const auto* t = node.as<TextData>()) {
            slot = &refs.text;
            return StyleText{doc_text_style_unlinked(t->style)};
        }
    return std::nullopt;
}

}  // namespace

// The layer's fills, strokes, effects, grids and text style must already be set, because a style
// that doesn't exist yet is made from them.
void rest_import_style_refs(RestImport& im, Node& node, FlatValue json) {
    FlatValue styles = rest_get_object(json, "styles");
    if (!styles) return;
    // Edits go to a copy, and the node is written at the end only if a reference really changed.
    StyleRefs refs = node.styles();
    for (const auto& [key, value] : styles->items()) {
        if (!value.is_string()) continue;
        std::string id = rest_cut_text(value.text());
        std::optional<std::string>* slot = nullptr;
        auto kind = kind_from_layer(node, key, slot, refs);
        if (!kind) continue;
        *slot = id;
        // The reference is set before this test, so a later layer with the same id still links to
        // the style but adds no values of its own.
        if (doc_style_find(*im.document.styles, id)) continue;
        Style s;
        const auto& file_styles = rest_tables(im).file_styles;
        auto file = file_styles.find(id);
        FlatValue meta = file != file_styles.end() ? file->second : nullptr;
        auto name = meta ? rest_get_text(*meta, "name") : std::nullopt;
        s.name = name && !name->empty() ? rest_cut_text(*name) : fmt::format("Style {}", id);
        if (auto d = meta ? rest_get_text(*meta, "description") : std::nullopt) s.description = rest_cut_text(*d);
        // Moved only here, as the fallback name above still needs the id: "7:1" without a usable
        // name becomes "Style 7:1".
        s.id = std::move(id);
        s.kind = std::move(*kind);
        im.document.styles.mut().push_back(std::move(s));
    }
    if (!(refs == node.styles())) node.set_styles(std::move(refs));
}

void rest_import_property_definitions(RestImport& im, Node& node, FlatValue json) {
    std::map<std::string, PropDef> defs;
    if (FlatValue all = rest_get_object(json, "componentPropertyDefinitions")) {
        std::size_t seen = 0;
        for (const auto& [name, def] : all->items()) {
            // Counts every entry, including those skipped below, so the cap bounds the walk
            // itself.
            if (seen++ == kRestArrayMax) break;
            auto type = rest_get_text(def, "type");
            FlatValue value = rest_member(def, "defaultValue");
            if (type == "TEXT") {
                defs[name] = PropText{value && value->is_string() ? value->get<std::string>() : std::string()};
            } else if (type == "BOOLEAN") {
                // True unless the default is the boolean false or the string "false"; a missing
                // default also gives true.
                bool b = true;
                if (value && value->is_boolean()) b = value->get<bool>();
                if (value && value->is_string() && *value == "false") b = false;
                defs[name] = PropBoolean{b};
            } else if (type == "INSTANCE_SWAP") {
                // Not added to `defs`: the default is queued on the import with the property name
                // and this node's id.
                if (value && value->is_string()) im.swap_defaults.push_back({name, node.id, value->get<std::string>()});
            } else if (type != "VARIANT") {
                // VARIANT entries are passed over without a warning.
                rest_import_warn(im, "unknown component property types were skipped");
            }
        }
    }
    // A component gets its definitions directly, replacing its props even when none were found. A
    // component set's are kept on the import under the node id.
    if (auto* c = node.as_mut<ComponentKind>()) {
        c->props = std::move(defs);
    } else if (node.is<ComponentSetKind>()) {
        im.set_property_defs[node.id] = std::move(defs);
    }
}

}  // namespace zelto
