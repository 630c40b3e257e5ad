/*
 * Finds variables, collections and modes by id or name, and resolves a variable to a plain value
 * by following its aliases under the chosen modes. Lookups are linear scans, and the mutable ones
 * reuse the read-only ones so that both pick the same entry. Resolving repeats these lookups for
 * each variable in the chain, and a missing link gives an empty result.
 */
#include "zelto/document/variables.hpp"

#include "record_text.hpp"
#include "zelto/document/enum_names.hpp"

namespace zelto {

std::string_view doc_variable_type_name(VariableType t) { return doc_enum_name(t); }

std::optional<VariableType> doc_variable_type_of(const VariableValue& v) {
    // The numbers are positions in the VariableValue variant, so reordering its alternatives
    // breaks this switch and the name table below. An alias has no type of its own and gives an
    // empty result.
    switch (v.index()) {
        case 0: return VariableType::color;
        case 1: return VariableType::number;
        case 2: return VariableType::string;
        case 3: return VariableType::boolean;
        default: return std::nullopt;
    }
}

std::string_view doc_variable_value_kind_name(const VariableValue& v) {
    static constexpr std::string_view kNames[] = {"color", "number", "string", "boolean", "alias"};
    // A variant left without a value reports a huge index; the bound keeps it inside the table and
    // names it "alias".
    return kNames[v.index() < std::size(kNames) ? v.index() : 4];
}

std::optional<std::size_t> doc_variable_index(const Variables& store, std::string_view key) {
    const VariableList& list = store.variables;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Variable& v = list[i];
        // Id and name are tested in one pass, so the earliest entry wins whichever of the two
        // matched.
        if (v.id == key || v.name == key) return i;
    }
    return std::nullopt;
}

const Variable* doc_variable_find(const Variables& store, std::string_view key) {
    auto i = doc_variable_index(store, key);
    return i ? &store.variables[*i] : nullptr;
}

// The record may be shared with other versions (undo steps, the render thread's copy): it is
// copied before anyone writes to it.
Variable* doc_variable_find_mut(Variables& store, std::string_view key) {
    auto i = doc_variable_index(store, key);
    return i ? &store.variables.mut(*i) : nullptr;
}

const Collection* doc_collection_find(const std::vector<Collection>& collections, std::string_view key) {
    for (const auto& c : collections)
        if (c.id == key || c.name == key) return &c;
    return nullptr;
}

Collection* doc_collection_find_mut(std::vector<Collection>& collections, std::string_view key) {
    // The cast only takes back the const added by the call, as the vector came in mutable. The
    // pointer is lost once the vector reallocates.
    return const_cast<Collection*>(doc_collection_find(collections, key));
}

const Mode* doc_collection_find_mode(const Collection& c, std::string_view key) {
    // Ids get a full pass before names: if the first mode is named "2" and the second has id "2",
    // the key "2" finds the second.
    for (const auto& m : c.modes)
        if (m.id == key) return &m;
    for (const auto& m : c.modes)
        if (m.name == key) return &m;
    return nullptr;
}

bool doc_variable_allows_scope(const Variable& v, std::string_view scope) {
    // No list means no restriction, whereas a list that is present but empty allows nothing.
    if (!v.scopes) return true;
    for (const auto& s : *v.scopes) {
        if (s == scope || s == "ALL_SCOPES") return true;
        // Covers FRAME_FILL, SHAPE_FILL and TEXT_FILL, but not STROKE_COLOR.
        if (s == "ALL_FILLS" && scope.size() >= 5 && scope.ends_with("_FILL")) return true;
    }
    return false;
}

std::optional<VariableValue> doc_variable_resolve(const Variables& store, std::string_view key,
                                                  const ModeChoices& modes) {
    if (store.variables.empty() || store.collections.empty()) return std::nullopt;
    std::string current(key);
    // An alias loop never reaches a plain value; this bound ends it with an empty result. The
    // starting variable counts as the first one visited.
    for (int visited = 1; visited <= kAliasChainVariables; ++visited) {
        const Variable* var = doc_variable_find(store, current);
        if (!var) return std::nullopt;
        const Collection* col = doc_collection_find(store.collections, var->collection);
        if (!col || col->modes.empty()) return std::nullopt;
        // The collection's first mode is the default. A chosen mode replaces it only if this
        // variable holds a value for that mode, and the choice is looked up afresh for each
        // variable, since an alias may lead into another collection.
        const std::string* mode_id = &col->modes.front().id;
        if (auto it = modes.find(col->id); it != modes.end() && var->values.contains(it->second))
            mode_id = &it->second;
        auto vit = var->values.find(*mode_id);
        if (vit == var->values.end()) {
            if (var->values.empty()) return std::nullopt;
            // With no value for the default mode either, the first one stored is used.
            vit = var->values.begin();
        }
        const auto* alias = std::get_if<VariableAlias>(&vit->second);
        if (!alias) return vit->second;
        current = alias->id;
    }
    return std::nullopt;
}

// An alias is not followed: it reads as an arrow and the id of its target.
std::string doc_variable_value_text(const VariableValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::remove_cvref_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Color>) return doc_color_hex6(x);
            else if constexpr (std::is_same_v<T, double>) return record_text::number_2dp(x);
            else if constexpr (std::is_same_v<T, std::string>) return x;
            else if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
            else return "\u2192 " + x.id;
        },
        v);
}

std::string doc_number_text_2dp(double v) { return record_text::number_2dp(v); }

}  // namespace zelto
