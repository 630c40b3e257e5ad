// The variable collections and variables of the node table, in the local variables shape.
#include "zelto/format/fig/fig_map_parts.hpp"

#include <algorithm>
#include <set>

#include "zelto/format/fig/fig_map_values.hpp"

namespace zelto {

namespace {

// Pairs a finished mode with its sort key. The key is a view of text in the decoded record, so the
// record must outlive the sort.
struct ModeEntry {
    std::string_view key;
    FlatRef mode;
};

// Modes without a readable id are dropped, since values could not refer to them. The order of the
// result matters: fig_map_variables takes the first mode as the default.
FlatRef collection_modes(FlatJson& t, const KiwiValue* list) {
    std::vector<ModeEntry> modes;
    if (list && list->is(KiwiValue::Kind::Array)) {
        for (const KiwiValue& m : list->items()) {
            if (!m.is(KiwiValue::Kind::Object)) continue;
            const auto id = fig_guid_id(m.find("id"));
            if (!id) continue;
            const auto name = fig_text(m.find("name"));
            modes.push_back({fig_text(m.find("sortPosition")).value_or(std::string_view()),
                             fig_object(t, "modeId", *id, "name", name.value_or("Mode"))});
        }
    }
    // Positions are compared as text, so "a" comes before "b" and a mode without a position, whose
    // key is empty, comes first. The stable sort keeps modes with equal keys in the order of the
    // record.
    std::stable_sort(modes.begin(), modes.end(), [](const ModeEntry& a, const ModeEntry& b) { return a.key < b.key; });
    const FigOut out = fig_new_array(t);
    for (const auto& m : modes) out.push(m.mode);
    return out.ref();
}

// Goes by which field is present, not by dataType, and the first match in this order wins. A
// colorValue therefore settles the result even if other fields are there too.
std::optional<FlatRef> direct_value(FlatJson& t, const KiwiValue* value) {
    if (!fig_has_fields(value)) return std::nullopt;
    if (const KiwiValue* c = value->find("colorValue")) return fig_map_color(t, c);
    if (const KiwiValue* b = value->find("boolValue"); b && b->is(KiwiValue::Kind::Bool)) return t.boolean(b->as_bool());
    if (const auto f = fig_number(value->find("floatValue"))) return t.floating(*f);
    if (const auto text = fig_text(value->find("textValue"))) return t.string(*text);
    return std::nullopt;
}

std::optional<FlatRef> mode_value(FlatJson& t, const KiwiValue* data) {
    if (!fig_has_fields(data)) return std::nullopt;
    const KiwiValue* value = data->find("value");
    if (fig_text(data->find("dataType")) == "ALIAS" && value && value->is(KiwiValue::Kind::Object)) {
        // An alias whose id cannot be read does not end the search: control falls through to
        // direct_value, which takes a literal if the record has one.
        if (const auto id = fig_ref_guid_id(value->find("alias"))) return fig_object(t, "type", "VARIABLE_ALIAS", "id", *id);
    }
    return direct_value(t, value);
}

// Maps mode ids to values. Without an entries list the result is an empty object rather than
// nothing, so valuesByMode is present for every variable.
FlatRef values_by_mode(FlatJson& t, const KiwiValue* record) {
    FigKeyed out;
    const KiwiValue* entries = fig_field(fig_field(record, "variableDataValues"), "entries");
    if (!entries || !entries->is(KiwiValue::Kind::Array)) return t.object();
    for (const KiwiValue& e : entries->items()) {
        if (!e.is(KiwiValue::Kind::Object)) continue;
        const auto key = fig_guid_id(e.find("modeID"));
        if (!key) continue;
        auto value = mode_value(t, e.find("variableData"));
        // A value that cannot be read leaves its mode out, and if a modeID is repeated the last
        // readable value wins.
        if (value) out.insert_or_assign(std::move(*key), *value);
    }
    return fig_keyed_object(t, out);
}

// The caller must pass a field that exists, as the pointer is used without a null test. A field
// that is not an array gives an empty list.
FlatRef scopes_of(FlatJson& t, const KiwiValue* scopes) {
    const FigOut out = fig_new_array(t);
    if (!scopes->is(KiwiValue::Kind::Array)) return out.ref();
    for (const KiwiValue& s : scopes->items()) {
        const auto text = fig_text(&s);
        if (!text) continue;
        // STROKE is the one scope with a different name in the output.
        out.push(*text == "STROKE" ? std::string_view("STROKE_COLOR") : *text);
    }
    return out.ref();
}

bool is_resolved_type(std::string_view t) {
    return t == "FLOAT" || t == "COLOR" || t == "STRING" || t == "BOOLEAN";
}

}  // namespace

// Works in two passes, collections and then variables, because a variable is kept only if its
// collection was mapped. Each pass fills a table by id and a separate list of ids, which records
// the order the nodes came in.
std::optional<FlatRef> fig_map_variables(FigMapContext& ctx) {
    FlatJson& t = ctx.tree;
    FigKeyed collections;
    const FigOut collection_order = fig_new_array(t);
    std::set<std::string, std::less<>> mapped;
    for (const auto& set : fig_nodes_of_type(ctx, "VARIABLE_SET", "parentIndex")) {
        const std::string id(set.id);
        collection_order.push(id);
        mapped.insert(id);
        const FlatRef modes = collection_modes(t, set.record->find("variableSetModes"));
        // The default mode is the first one after sorting. collection_modes gives each mode a
        // modeId, so the lookup needs no check; a collection without modes gets null.
        const FlatRef first = t.first(modes);
        const FlatRef default_mode = first == kFlatNone ? t.null() : t.string(t.node(t.find(first, "modeId")).string());
        const auto name = fig_text(set.record->find("name"));
        collections.insert_or_assign(id, fig_object(t, "id", id, "name", name.value_or("Collection"), "modes", modes,
                                            "defaultModeId", default_mode));
    }
    // Without a collection no variable could pass the test below, so the whole result is left out.
    if (collection_order.empty()) return std::nullopt;

    FigKeyed variables;
    const FigOut variable_order = fig_new_array(t);
    for (const auto& var : fig_nodes_of_type(ctx, "VARIABLE", "sortPosition")) {
        const auto collection = fig_ref_guid_id(var.record->find("variableSetID"));
        // Drops variables that name no collection or one not in the set, so each
        // variableCollectionId in the output can be found.
        if (!collection || !mapped.contains(*collection)) continue;
        const auto type = fig_text(var.record->find("variableResolvedType"));
        if (!type || !is_resolved_type(*type)) continue;
        const std::string id(var.id);
        const FlatRef values = values_by_mode(t, var.record);
        const FigOut v{t, fig_object(t, "id", id, "name", fig_text(var.record->find("name")).value_or("Variable"),
                                     "variableCollectionId", *collection, "resolvedType", *type, "valuesByMode", values,
                                     "description", fig_text(var.record->find("description")).value_or(""))};
        // Scopes are written only if the record has the field, which keeps "not stated" apart from
        // an empty list.
        if (const KiwiValue* scopes = var.record->find("variableScopes")) v.put("scopes", scopes_of(t, scopes));
        variable_order.push(id);
        variables.insert_or_assign(id, v.ref());
    }
    // A statement of its own, so that the collections are built before the variables whatever
    // order the arguments below are evaluated in.
    const FlatRef by_id = fig_keyed_object(t, collections);
    return fig_object(t, "variableCollections", by_id, "variables", fig_keyed_object(t, variables), "collectionOrder", collection_order,
                      "variableOrder", variable_order);
}

}  // namespace zelto
