// Keys that tie a layer to the document and its tools: prototyping, exports, layout grids, styles,
// variables, component property values, plugin data, developer status and kind fields.
#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/services.hpp"
#include "core/cmd_messages.hpp"
#include "shared/props/prop_values.hpp"

#include "doc_side_keys.hpp"

namespace zelto {

namespace {

// Members with a text value set the entry, any other value removes it.
void set_text_map(std::map<std::string, std::string>& m, const Json& v) {
    // The given entries are merged into the map: keys not named stay, and a value that is no
    // object changes nothing.
    if (!v.is_object()) return;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.value().is_string()) m[it.key()] = it.value().get<std::string>();
        else m.erase(it.key());
    }
}

// Here null alone removes an entry, unlike in set_text_map. Text is stored as it is and other
// values as JSON text, so the string "true" and the boolean true end up the same.
void set_plugin_data(std::map<std::string, std::string>& m, const Json& v) {
    if (!v.is_object()) return;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const Json& x = it.value();
        if (x.is_null()) m.erase(it.key());
        else if (x.is_string()) m[it.key()] = x.get<std::string>();
        else m[it.key()] = json_write(x);
    }
}

[[nodiscard]] CmdStatus fail(const PropCall& c, std::string msg) { return std::unexpected(prop_bad(c.cmd, std::move(msg))); }

// Style links: the style's values are copied onto the layer, by the styles when the engine has them.
CmdStatus style_link(const PropCall& c, std::string_view slot) {
    // The style function is an optional service; without it a style key is refused as unavailable
    // instead of being ignored.
    const auto apply = c.services.style_apply_to_node;
    if (!apply) return std::unexpected(CmdError::unavailable(std::string(c.cmd), "this build has no styles"));
    return apply(c.doc, c.id, slot, prop_text_or_number(c.value));
}

}  // namespace

// The five style keys differ in the slot name they pass on; the rest of the work is in style_link.
CmdStatus prop_apply_fill_style(const PropCall& c) {
    return style_link(c, "fillStyle");
}
CmdStatus prop_apply_stroke_style(const PropCall& c) {
    return style_link(c, "strokeStyle");
}
CmdStatus prop_apply_text_style(const PropCall& c) {
    return style_link(c, "textStyle");
}
CmdStatus prop_apply_effect_style(const PropCall& c) {
    return style_link(c, "effectStyle");
}
CmdStatus prop_apply_grid_style(const PropCall& c) {
    return style_link(c, "gridStyle");
}

// Replaces the whole list. It is decoded in full before the assignment, so one bad entry leaves
// the old list as it was; exports and grids keep the same order of steps.
CmdStatus prop_apply_interactions(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        // Read as given: the codec's interaction fields are already in its own spelling.
        auto list = json_de_interaction_list_e(c.value);
        if (!list) return std::unexpected(cmd_error_undecodable(c.cmd, "interactions", list.error().text));
        n.interactions_mut() = std::move(*list);
        return {};
    });
}

CmdStatus prop_apply_exports(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        // Export settings keep their keys: their flags (contentsOnly, svgOutlineText, ...) are lower
        // camel case in the codec, and rewriting them would drop them silently.
        auto list = json_de_vec_export_setting_e(c.value);
        if (!list) return std::unexpected(cmd_error_undecodable(c.cmd, "exports", list.error().text));
        n.exports_mut() = std::move(*list);
        return {};
    });
}

CmdStatus prop_apply_grids(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        // Grid keys may come in camel case and are rewritten to snake case for the codec, which
        // the exports above must not do.
        auto list = json_de_vec_layout_grid_e(json_keys_camel_to_snake(c.value));
        if (!list) return std::unexpected(cmd_error_undecodable(c.cmd, "grids", list.error().text));
        n.grids_mut() = std::move(*list);
        return {};
    });
}

CmdStatus prop_apply_overflow(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        // A word that names no value returns before the field is written, so the old setting
        // stays.
        auto o = prop_enum<Overflow>(c.value);
        if (!o) return fail(c, "overflow: none|horizontal|vertical|both");
        n.overflow = *o;
        return {};
    });
}

CmdStatus prop_apply_scroll_position(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        auto s = prop_enum<ScrollPosition>(c.value);
        if (!s) return fail(c, "scrollPosition: scrolls|fixed|sticky");
        n.scroll_position = *s;
        return {};
    });
}

// Merges into the bindings: {"a": "x", "b": null} sets a, removes b and leaves the others alone.
CmdStatus prop_apply_bound_variables(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        set_text_map(n.bound_mut(), c.value);
        return {};
    });
}

// Follows the same merge rule as the bound variables, so a mode is dropped by giving its key a
// value that is not text.
CmdStatus prop_apply_variable_modes(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        set_text_map(n.var_modes_mut(), c.value);
        return {};
    });
}

CmdStatus prop_apply_plugin_data(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        set_plugin_data(n.plugin_data_mut(), c.value);
        return {};
    });
}

CmdStatus prop_apply_component_properties(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        const Json& v = c.value;
        // Values are merged by key, and a null is stored through json_normalize like any other
        // value instead of erasing its key. On a layer that is no instance, or with a value that
        // is no object, the call succeeds without a change.
        if (auto* inst = n.as_mut<InstanceKind>(); inst && v.is_object())
            for (auto it = v.begin(); it != v.end(); ++it) inst->props[it.key()] = json_normalize(it.value());
        return {};
    });
}

CmdStatus prop_apply_section_contents_hidden(const PropCall& c) {
    // Null clears it; any other value but a boolean was taken as shown with success.
    if (!c.value.is_boolean() && !c.value.is_null())
        return std::unexpected(prop_bad(c.cmd, "`sectionContentsHidden` must be a boolean"));
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        // Null fails is_boolean and so gives false. Other kinds than a section are left as they
        // are and still report success, though the type check above has already applied to them.
        if (auto* s = n.as_mut<SectionKind>()) s->contents_hidden = c.value.is_boolean() && c.value.get<bool>();
        return {};
    });
}

CmdStatus prop_apply_dev_status(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        const Json& v = c.value;
        // Empty means that nothing matched. Null is therefore mapped to an explicit `none`, or it
        // would be refused along with the unknown words.
        std::optional<DevStatus> st;
        if (v.is_null()) st = DevStatus::none;
        else if (v.is_string()) {
            // Letter case is ignored but separators are not dropped as in prop_enum_word, so
            // "READYFORDEV" matches readyForDev and "ready-for-dev" does not.
            for (DevStatus d : {DevStatus::none, DevStatus::readyForDev, DevStatus::completed})
                if (ascii_iequal(v.get_ref<const std::string&>(), doc_enum_name(d))) st = d;
        }
        if (!st) return fail(c, "devStatus: none|readyForDev|completed");
        n.dev_status = *st;
        // Setting a status clears the changed mark, even when the status is the one the layer
        // already had.
        n.dev_changed = false;
        return {};
    });
}

CmdStatus prop_apply_description(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        // A value that yields neither text nor a number becomes empty text, which clears the
        // description.
        std::string text = prop_text_or_number(c.value).value_or("");
        if (auto* comp = n.as_mut<ComponentKind>()) comp->description = std::move(text);
        else if (auto* set = n.as_mut<ComponentSetKind>()) set->description = std::move(text);
        else return fail(c, "description applies to components");
        return {};
    });
}

CmdStatus prop_apply_background(const PropCall& c) {
    return prop_on_node(c, [&](Node& n) -> CmdStatus {
        // The colour is read before the kind is checked, so a bad colour on a layer that is no
        // page gets the colour message. Both checks come before the write.
        auto col = cmd_json_color(c.value);
        if (!col) return fail(c, "`background` must be a colour");
        auto* page = n.as_mut<PageKind>();
        if (!page) return fail(c, "background applies to pages");
        page->background = *col;
        return {};
    });
}

}  // namespace zelto
