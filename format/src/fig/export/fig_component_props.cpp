// Component property definitions and the layers' references to them, variable set modes and
// variable scopes as the exchange file names them.
#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto {

// Builds one component property definition, or nothing when the property has no id or is of
// another type. The ids come from give_layer_ids, which keys them by name and type string, so the
// kind strings here must stay spelled as in prop_type_name or the lookups fail.
std::optional<KiwiValue> fig_write_prop_def(FigWriter& w, const std::string& name, const PropDef& def) {
    const char* kind = nullptr;
    KiwiValue initial;
    if (const auto* b = std::get_if<PropBoolean>(&def)) {
        kind = "BOOL";
        initial = KiwiValue::object({{"boolValue", KiwiValue::boolean(b->default_value)}});
    } else if (const auto* t = std::get_if<PropText>(&def)) {
        kind = "TEXT";
        initial = KiwiValue::object({{"textValue", KiwiValue::object({{"characters", fig_kiwi_str(t->default_value)}})}});
    } else if (const auto* s = std::get_if<PropInstanceSwap>(&def)) {
        kind = "INSTANCE_SWAP";
        // Checked ahead of the shared lookup below so that a swap property without an id returns
        // before it can raise the warning about preferred values.
        if (!w.given().prop_def_ids.contains({name, kind})) return std::nullopt;
        if (!s->preferred.empty()) fig_warn(w, "preferred values of instance swap properties were left out");
        // The default is a layer, so it is written by its local id in session 1, while definitions
        // use session 2. A default that was given no local id drops the whole definition.
        auto local = w.given().layer_ids.find(s->default_value);
        if (local == w.given().layer_ids.end()) return std::nullopt;
        initial = KiwiValue::object({{"guidValue", fig_guid_value(1, local->second)}});
    } else {
        return std::nullopt;
    }
    auto id = w.given().prop_def_ids.find({name, kind});
    if (id == w.given().prop_def_ids.end()) return std::nullopt;
    return KiwiValue::object({{"id", fig_guid_value(2, id->second)},
                              {"name", fig_kiwi_str(name)},
                              {"initialValue", std::move(initial)},
                              {"type", KiwiValue::enumeration(kind)}});
}

// The name and kind together find the same id fig_write_prop_def wrote. A "characters" reference
// to "Label" looks up {"Label", "TEXT"}, so a BOOL property also called "Label" is never picked by
// mistake.
std::optional<KiwiValue> fig_write_prop_ref(FigWriter& w, std::string_view field, const std::string& property) {
    const char *variable_field = nullptr, *resolved = nullptr, *kind = nullptr;
    if (field == "visible") variable_field = "VISIBLE", resolved = "BOOLEAN", kind = "BOOL";
    if (field == "characters") variable_field = "TEXT_DATA", resolved = "TEXT_DATA", kind = "TEXT";
    if (field == "mainComponent") variable_field = "OVERRIDDEN_SYMBOL_ID", resolved = "SYMBOL_ID", kind = "INSTANCE_SWAP";
    // Any field other than the three above ends here with a warning; a known field whose property
    // has no id returns nothing without one.
    if (!kind) {
        fig_warn(w, "slot layers were written as plain layers");
        return std::nullopt;
    }
    auto id = w.given().prop_def_ids.find({property, kind});
    if (id == w.given().prop_def_ids.end()) return std::nullopt;
    KiwiValue data = KiwiValue::object(
        {{"value", KiwiValue::object({{"propRefValue", KiwiValue::object({{"defId", fig_guid_value(2, id->second)}})}})},
         {"dataType", KiwiValue::enumeration("PROP_REF")},
         {"resolvedDataType", KiwiValue::enumeration(resolved)}});
    return KiwiValue::object({{"variableData", std::move(data)}, {"variableField", KiwiValue::enumeration(variable_field)}});
}

// Modes are keyed by collection and mode id together, so equal mode ids in two collections keep
// separate definitions.
std::optional<KiwiValue> fig_write_variable_set_mode(const std::string& collection, const Mode& mode, std::uint64_t position,
                                                     const std::map<std::pair<std::string, std::string>, std::uint32_t>& modes) {
    auto id = modes.find({collection, mode.id});
    if (id == modes.end()) return std::nullopt;
    // The remainder bounds the number handed to fig_position_string: position 78'074'897 gives the
    // same string as position 1.
    return KiwiValue::object({{"id", fig_guid_value(2, id->second)},
                              {"name", fig_kiwi_str(mode.name)},
                              {"sortPosition", KiwiValue::str(fig_position_string(position % 78'074'896))}});
}

// The result points at a literal or at kSame, never at the argument, so it stays valid after the
// caller's string is gone.
std::optional<std::string_view> fig_variable_scope_name(std::string_view scope) {
    static constexpr std::string_view kSame[] = {
        "ALL_SCOPES",   "TEXT_CONTENT", "CORNER_RADIUS", "WIDTH_HEIGHT", "GAP",         "ALL_FILLS",
        "FRAME_FILL",   "SHAPE_FILL",   "TEXT_FILL",     "STROKE_FLOAT", "EFFECT_FLOAT", "EFFECT_COLOR",
        "OPACITY",      "FONT_STYLE",   "FONT_FAMILY",   "FONT_SIZE",    "LINE_HEIGHT", "LETTER_SPACING",
        "PARAGRAPH_SPACING", "PARAGRAPH_INDENT"};
    if (scope == "STROKE_COLOR") return std::string_view("STROKE");
    for (auto s : kSame)
        if (s == scope) return s;
    return std::nullopt;
}

}  // namespace zelto
