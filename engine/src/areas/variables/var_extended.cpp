// Extended collections follow the collections they extend: modes, inherited variables and the
// values that are not overridden.
#include <algorithm>

#include "zelto/document/entry_ids.hpp"
#include "zelto/engine/routines/map_filters.hpp"
#include "zelto/engine/routines/module_routines.hpp"
#include "zelto/engine/variables/var_rules.hpp"

namespace zelto {
namespace {

bool same_modes(const std::vector<Mode>& a, const std::vector<Mode>& b) { return a == b; }

void detach(Variables& store, const std::string& id) {
    for (Variable& v : store.variables)
        if (v.collection == id) {
            v.extends.reset();
            v.overrides.clear();
        }
    for (Collection& c : store.collections)
        if (c.id == id) {
            c.extends.reset();
            break;
        }
}

void follow(Variable& v, const Variable& inherited, const std::vector<std::string>& parent_modes) {
    if (inherited.resolvedType != v.resolvedType) {
        v.resolvedType = inherited.resolvedType;
        v.overrides.clear();
    }
    v.name = inherited.name;
    std::erase_if(v.overrides, [&](const std::string& m) {
        return std::find(parent_modes.begin(), parent_modes.end(), m) == parent_modes.end();
    });
    std::map<std::string, VariableValue> values;
    for (auto& [mode, value] : var_extended_values_by_mode(inherited.values, v.values, v.overrides))
        values.emplace(std::move(mode), std::move(value));
    v.values = std::move(values);
}

void fit_own(Variable& v, const std::vector<std::string>& parent_modes) {
    std::optional<VariableValue> fill;
    for (const std::string& m : parent_modes)
        if (auto it = v.values.find(m); it != v.values.end()) {
            fill = it->second;
            break;
        }
    if (!fill && !v.values.empty()) fill = v.values.begin()->second;
    filter_keep_keys(v.values, parent_modes);
    if (fill)
        for (const std::string& m : parent_modes) v.values.try_emplace(m, *fill);
}

}  // namespace

void var_sync_extended_collections(Document& doc) {
    std::vector<std::pair<std::string, std::optional<Collection>>> noted;
    for (const Collection& c : doc.variables->collections)
        if (auto p = var_extended_collection_parent(c, doc.variables->collections)) noted.push_back(std::move(*p));
    if (noted.empty()) return;
    for (auto& [id, parent] : noted) {
        Variables& store = doc.variables.mut();
        if (!parent || parent->extends) {
            detach(store, id);
            continue;
        }
        std::vector<std::string> parent_modes;
        for (const Mode& m : parent->modes) parent_modes.push_back(m.id);
        std::vector<Variable> parent_vars;
        for (const Variable& v : store.variables)
            if (v.collection == parent->id) parent_vars.push_back(v);
        for (Variable& v : store.variables) {
            if (v.collection != id) continue;
            if (v.extends) {
                auto it = std::find_if(parent_vars.begin(), parent_vars.end(),
                                       [&](const Variable& p) { return p.id == *v.extends; });
                if (it != parent_vars.end()) {
                    follow(v, *it, parent_modes);
                    continue;
                }
                v.extends.reset();
                v.overrides.clear();
            }
            fit_own(v, parent_modes);
        }
        std::vector<const Variable*> missing;
        for (const Variable& p : parent_vars) {
            const bool inherited = std::any_of(store.variables.begin(), store.variables.end(), [&](const Variable& v) {
                return v.collection == id && v.extends && *v.extends == p.id;
            });
            if (!inherited) missing.push_back(&p);
        }
        for (Collection& c : store.collections)
            if (c.id == id) {
                if (!same_modes(c.modes, parent->modes)) c.modes = parent->modes;
                break;
            }
        for (const Variable* p : missing) {
            Variable v = *p;
            v.id = doc_new_variable_id(doc);
            v.collection = id;
            v.extends = p->id;
            v.hiddenFromPublishing = false;
            doc.variables.mut().variables.push_back(std::move(v));
        }
    }
}

}  // namespace zelto
