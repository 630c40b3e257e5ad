// Keys that tie a layer to the document and its tools: prototyping, exports, layout grids, styles,
// variables, component property values, plugin data, developer status and kind fields.
#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/json_text.hpp"
#include "zelto/engine/props/doc_side_props.hpp"
#include "zelto/engine/props/prop_values.hpp"

#include "prop_families.hpp"

namespace zelto {

namespace {

// Members with a text value set the entry, any other value removes it.
void set_text_map(std::map<std::string, std::string>& m, const Json& v) {
    // A value that isn't an object leaves the map untouched, and since nothing is returned the
    // calling keys still report success.
    if (!v.is_object()) return;
    for (auto it = v.begin(); it != v.end(); ++it) {
        // Only the members named in the object change: {"a": "x", "b": null} sets a, erases b and
        // keeps an existing c.
        if (it.value().is_string()) m[it.key()] = it.value().get<std::string>();
        else m.erase(it.key());
    }
}

// Merges into the stored data like set_text_map, but only null erases. Strings are stored raw and
// every other value as its JSON text, so the map holds text whatever came in, and a reader can't
// tell a stored object from a string with the same text.
void set_plugin_data(std::map<std::string, std::string>& m, const Json& v) {
    if (!v.is_object()) return;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const Json& x = it.value();
        if (x.is_null()) m.erase(it.key());
        else if (x.is_string()) m[it.key()] = x.get<std::string>();
        else m[it.key()] = json_write(x);
    }
}

// Handles the keys that need nothing but the layer itself. An empty result means the key isn't
// known here, while a filled one holds success or an error. Some keys that don't suit the layer's
// kind are skipped with success (componentProperties, sectionContentsHidden), others are refused
// (description, background).
std::optional<CmdStatus> apply_node_key(std::string_view cmd, Node& n, const std::string& key, const Json& v) {
    auto fail = [&](std::string msg) { return std::optional<CmdStatus>(std::unexpected(prop_bad(cmd, std::move(msg)))); };
    if (key == "interactions") {
        // Read as given: the codec's interaction fields are already in its own spelling.
        auto list = json_de_interaction_list_e(v);
        if (!list) return fail(fmt::format("interactions: {}", list.error()));
        // The list is parsed in full before it replaces the old one, so a bad entry leaves the
        // layer's interactions as they were. Exports and grids follow the same order.
        n.interactions_mut() = std::move(*list);
        return CmdStatus{};
    }
    if (key == "exports" || key == "exportSettings") {
        // Export settings keep their keys: their flags (contentsOnly, svgOutlineText, ...) are lower
        // camel case in the codec, and rewriting them would drop them silently.
        auto list = json_de_vec_export_setting_e(v);
        if (!list) return fail(fmt::format("exports: {}", list.error()));
        n.exports_mut() = std::move(*list);
        return CmdStatus{};
    }
    if (key == "grids" || key == "layoutGrids") {
        // Unlike exports, layout grids are read with snake case keys, so the camel case input is
        // rewritten first.
        auto list = json_de_vec_layout_grid_e(json_keys_camel_to_snake(v));
        if (!list) return fail(fmt::format("grids: {}", list.error()));
        n.grids_mut() = std::move(*list);
        return CmdStatus{};
    }
    if (key == "overflow") {
        auto o = prop_enum<Overflow>(v);
        if (!o) return fail("overflow: none|horizontal|vertical|both");
        n.overflow = *o;
        return CmdStatus{};
    }
    if (key == "scrollPosition") {
        auto s = prop_enum<ScrollPosition>(v);
        if (!s) return fail("scrollPosition: scrolls|fixed|sticky");
        n.scroll_position = *s;
        return CmdStatus{};
    }
    if (key == "boundVariables") {
        // This merges into the existing bindings. Dropping one takes an explicit member with a
        // value that isn't text.
        set_text_map(n.bound_mut(), v);
        return CmdStatus{};
    }
    if (key == "variableModes") {
        set_text_map(n.var_modes_mut(), v);
        return CmdStatus{};
    }
    if (key == "pluginData") {
        set_plugin_data(n.plugin_data_mut(), v);
        return CmdStatus{};
    }
    if (key == "componentProperties") {
        // Only the named properties are overwritten, in normalized form, and the rest of the
        // instance's values stay. A null is stored here as a value and doesn't erase the entry.
        if (auto* inst = n.as_mut<InstanceKind>(); inst && v.is_object())
            for (auto it = v.begin(); it != v.end(); ++it) inst->props[it.key()] = json_normalize(it.value());
        return CmdStatus{};
    }
    if (key == "sectionContentsHidden") {
        // Any value other than true counts as false, text such as "true" included.
        if (auto* s = n.as_mut<SectionKind>()) s->contents_hidden = v.is_boolean() && v.get<bool>();
        return CmdStatus{};
    }
    if (key == "devStatus") {
        // Stays empty for unknown names and for values that are neither null nor text, which is
        // what the error below relies on. Null is a valid way to say none.
        std::optional<DevStatus> st;
        if (v.is_null()) st = DevStatus::none;
        else if (v.is_string()) {
            // Names are compared without regard to ASCII case, so "READYFORDEV" is accepted as
            // readyForDev.
            for (DevStatus d : {DevStatus::none, DevStatus::readyForDev, DevStatus::completed})
                if (ascii_iequal(v.get_ref<const std::string&>(), doc_enum_name(d))) st = d;
        }
        if (!st) return fail("devStatus: none|readyForDev|completed");
        n.dev_status = *st;
        // Setting a status also clears the changed mark, even when the status is the one the layer
        // already had.
        n.dev_changed = false;
        return CmdStatus{};
    }
    if (key == "description") {
        // Null, booleans, lists and objects give an empty description, so null works as a way to
        // clear it.
        std::string text = prop_text_or_number(v).value_or("");
        if (auto* c = n.as_mut<ComponentKind>()) c->description = std::move(text);
        else if (auto* s = n.as_mut<ComponentSetKind>()) s->description = std::move(text);
        else return fail("description applies to components");
        return CmdStatus{};
    }
    if (key == "background") {
        auto c = cmd_json_color(v);
        if (!c) return fail("`background` must be a colour");
        auto* page = n.as_mut<PageKind>();
        if (!page) return fail("background applies to pages");
        page->background = *c;
        return CmdStatus{};
    }
    return std::nullopt;
}

}  // namespace

std::optional<CmdStatus> apply_doc_side_key(std::string_view cmd, Document& doc, NodeId id, const Json& props,
                                            const std::string& key, const Json& value) {
    (void)props;
    (void)cmd;
    // Style links are sent off before the layer is fetched, because style_apply_ref looks up the
    // layer itself. A value that is neither text nor number turns into an empty reference, which
    // unlinks the style.
    if (key == "fillStyle" || key == "strokeStyle" || key == "textStyle" || key == "effectStyle" ||
        key == "gridStyle")
        return style_apply_ref(doc, id, key, prop_text_or_number(value));
    static constexpr std::string_view kKeys[] = {
        "interactions", "exports", "exportSettings", "grids", "layoutGrids", "overflow", "scrollPosition",
        "boundVariables", "variableModes", "pluginData", "componentProperties", "sectionContentsHidden",
        "devStatus", "description", "background"};
    // Foreign keys leave here before the document is asked for a changeable node. A key that gets
    // a branch in apply_node_key must be in this list too, or that branch is never reached.
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) return std::nullopt;
    auto n = prop_node_mut(doc, id);
    if (!n) return std::unexpected(n.error());
    return apply_node_key(cmd, **n, key, value);
}

}  // namespace zelto
