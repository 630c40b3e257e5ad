// The variable collections and variables of the node table, in the local variables shape.
#include "zelto/format/fig/fig_map_parts.hpp"

#include <algorithm>
#include <set>

#include "zelto/format/fig/fig_map_values.hpp"

namespace zelto {

namespace {

struct ModeEntry {
    std::string_view key;
    Json mode;
};

Json collection_modes(const KiwiValue* list) {
    std::vector<ModeEntry> modes;
    if (list && list->is(KiwiValue::Kind::Array)) {
        for (const KiwiValue& m : list->items()) {
            if (!m.is(KiwiValue::Kind::Object)) continue;
            const auto id = fig_guid_id(m.find("id"));
            if (!id) continue;
            const auto name = fig_text(m.find("name"));
            modes.push_back({fig_text(m.find("sortPosition")).value_or(std::string_view()),
                             Json{{"modeId", *id}, {"name", std::string(name.value_or("Mode"))}}});
        }
    }
    std::stable_sort(modes.begin(), modes.end(), [](const ModeEntry& a, const ModeEntry& b) { return a.key < b.key; });
    Json out = Json::array();
    for (auto& m : modes) out.push_back(std::move(m.mode));
    return out;
}

std::optional<Json> direct_value(const KiwiValue* value) {
    if (!fig_has_fields(value)) return std::nullopt;
    if (const KiwiValue* c = value->find("colorValue")) return fig_map_color(c);
    if (const KiwiValue* b = value->find("boolValue"); b && b->is(KiwiValue::Kind::Bool)) return Json(b->as_bool());
    if (const auto f = fig_number(value->find("floatValue"))) return Json(*f);
    if (const auto t = fig_text(value->find("textValue"))) return Json(std::string(*t));
    return std::nullopt;
}

std::optional<Json> mode_value(const KiwiValue* data) {
    if (!fig_has_fields(data)) return std::nullopt;
    const KiwiValue* value = data->find("value");
    if (fig_text(data->find("dataType")) == "ALIAS" && value && value->is(KiwiValue::Kind::Object)) {
        if (const auto id = fig_ref_guid_id(value->find("alias"))) return fig_object("type", "VARIABLE_ALIAS", "id", *id);
    }
    return direct_value(value);
}

Json values_by_mode(const KiwiValue* record) {
    Json out = Json::object();
    const KiwiValue* entries = fig_field(fig_field(record, "variableDataValues"), "entries");
    if (!entries || !entries->is(KiwiValue::Kind::Array)) return out;
    for (const KiwiValue& e : entries->items()) {
        if (!e.is(KiwiValue::Kind::Object)) continue;
        const auto key = fig_guid_id(e.find("modeID"));
        if (!key) continue;
        auto value = mode_value(e.find("variableData"));
        if (value) out[*key] = std::move(*value);
    }
    return out;
}

Json scopes_of(const KiwiValue* scopes) {
    Json out = Json::array();
    if (!scopes->is(KiwiValue::Kind::Array)) return out;
    for (const KiwiValue& s : scopes->items()) {
        const auto t = fig_text(&s);
        if (!t) continue;
        out.push_back(*t == "STROKE" ? std::string("STROKE_COLOR") : std::string(*t));
    }
    return out;
}

bool is_resolved_type(std::string_view t) {
    return t == "FLOAT" || t == "COLOR" || t == "STRING" || t == "BOOLEAN";
}

}  // namespace

std::optional<Json> fig_map_variables(const FigMapContext& ctx) {
    Json collections = Json::object();
    Json collection_order = Json::array();
    std::set<std::string, std::less<>> mapped;
    for (const auto& set : fig_nodes_of_type(ctx, "VARIABLE_SET", "parentIndex")) {
        const std::string id(set.id);
        collection_order.push_back(id);
        mapped.insert(id);
        Json modes = collection_modes(set.record->find("variableSetModes"));
        Json default_mode = modes.empty() ? Json(nullptr) : modes.front()["modeId"];
        const auto name = fig_text(set.record->find("name"));
        collections[id] = Json{{"id", id},
                               {"name", std::string(name.value_or("Collection"))},
                               {"modes", std::move(modes)},
                               {"defaultModeId", std::move(default_mode)}};
    }
    if (collection_order.empty()) return std::nullopt;

    Json variables = Json::object();
    Json variable_order = Json::array();
    for (const auto& var : fig_nodes_of_type(ctx, "VARIABLE", "sortPosition")) {
        const auto collection = fig_ref_guid_id(var.record->find("variableSetID"));
        if (!collection || !mapped.contains(*collection)) continue;
        const auto type = fig_text(var.record->find("variableResolvedType"));
        if (!type || !is_resolved_type(*type)) continue;
        const std::string id(var.id);
        Json v{{"id", id},
               {"name", std::string(fig_text(var.record->find("name")).value_or("Variable"))},
               {"variableCollectionId", *collection},
               {"resolvedType", std::string(*type)},
               {"valuesByMode", values_by_mode(var.record)},
               {"description", std::string(fig_text(var.record->find("description")).value_or(""))}};
        if (const KiwiValue* scopes = var.record->find("variableScopes")) v["scopes"] = scopes_of(scopes);
        variable_order.push_back(id);
        variables[id] = std::move(v);
    }
    return Json{{"variableCollections", std::move(collections)},
                {"variables", std::move(variables)},
                {"collectionOrder", std::move(collection_order)},
                {"variableOrder", std::move(variable_order)}};
}

}  // namespace zelto
