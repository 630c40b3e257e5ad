// Extended collections follow the collections they extend: modes, inherited variables and the
// values that are not overridden.
#include <algorithm>

#include "zelto/document/entry_ids.hpp"
#include "zelto/engine/routines/map_filters.hpp"
#include "zelto/engine/routines/module_routines.hpp"
#include "zelto/engine/variables/var_rules.hpp"

namespace zelto {
namespace {

// The order of the modes counts, so a parent whose modes were only rearranged also has its list
// copied to the child.
bool same_modes(const std::vector<Mode>& a, const std::vector<Mode>& b) { return a == b; }

// Turns an extended collection into an ordinary one. Its modes, variables and current values stay
// as they are; what goes is the link to the parent, on the collection and on its variables, along
// with the override lists.
void detach(Document& doc, const std::string& id) {
    const auto attached = [&](const Variable& v) { return v.collection == id && (v.extends || !v.overrides.empty()); };
    // The read-only test comes first so that mut() is not called when no variable would change.
    if (std::ranges::any_of(doc.variables->variables, attached))
        doc.variables.mut().variables.edit_if(attached, [](Variable& v) {
            v.extends.reset();
            v.overrides.clear();
        });
    const auto& cols = doc.variables->collections;
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (cols[i].id == id) {
            if (cols[i].extends) doc.variables.mut().collections[i].extends.reset();
            break;
        }
}

// Brings a linked variable in line with its parent variable. A changed type empties the overrides
// first, because the values they protect belong to the old type. Overrides for modes the parent
// lacks go next, before the values are merged: with parent modes a and b, overrides {a, c} become
// {a}.
void follow(Variable& v, const Variable& inherited, const std::vector<std::string>& parent_modes) {
    if (inherited.resolvedType != v.resolvedType) {
        v.resolvedType = inherited.resolvedType;
        v.overrides.clear();
    }
    v.name = inherited.name;
    std::erase_if(v.overrides, [&](const std::string& m) {
        return std::find(parent_modes.begin(), parent_modes.end(), m) == parent_modes.end();
    });
    // The merge reads v.values, so its result is gathered in a separate map and moved in once the
    // loop has ended.
    std::map<std::string, VariableValue> values;
    for (auto& [mode, value] : var_extended_values_by_mode(inherited.values, v.values, v.overrides))
        values.emplace(std::move(mode), std::move(value));
    v.values = std::move(values);
}

// Fits a variable that has no parent variable to the parent's modes. With modes a and b, values
// {b: 5, c: 7} become {a: 5, b: 5}. A variable without values stays without.
void fit_own(Variable& v, const std::vector<std::string>& parent_modes) {
    std::optional<VariableValue> fill;
    for (const std::string& m : parent_modes)
        if (auto it = v.values.find(m); it != v.values.end()) {
            fill = it->second;
            break;
        }
    // When no value belongs to a parent mode, the first one in key order serves, so {c: 7} gives 7
    // to a and b. It must be copied before the filter drops it.
    if (!fill && !v.values.empty()) fill = v.values.begin()->second;
    filter_keep_keys(v.values, parent_modes);
    if (fill)
        for (const std::string& m : parent_modes) v.values.try_emplace(m, *fill);
}

}  // namespace

// The pairs are collected up front as values, since the loop below rewrites the collections they
// were read from.
void var_sync_extended_collections(Document& doc) {
    std::vector<std::pair<std::string, std::optional<Collection>>> noted;
    for (const Collection& c : doc.variables->collections)
        if (auto p = var_extended_collection_parent(c, doc.variables->collections)) noted.push_back(std::move(*p));
    if (noted.empty()) return;
    for (auto& [id, parent] : noted) {
        // Extension goes one level deep: a collection whose parent is gone or itself extends
        // another is detached. The parent's state is the one noted at the start, so detaching the
        // parent earlier in this loop does not change the outcome for its child.
        if (!parent || parent->extends) {
            detach(doc, id);
            continue;
        }
        std::vector<std::string> parent_modes;
        for (const Mode& m : parent->modes) parent_modes.push_back(m.id);
        // The parent's records themselves, so they stay alive while the children are replaced.
        std::vector<Shared<Variable>> parent_vars;
        for (std::size_t i = 0; i < doc.variables->variables.size(); ++i)
            if (doc.variables->variables[i].collection == parent->id)
                parent_vars.push_back(doc.variables->variables.record(i));
        // Each child is worked out on a copy and stored only when it changed.
        for (std::size_t i = 0; i < doc.variables->variables.size(); ++i) {
            const Variable& cur = doc.variables->variables[i];
            if (cur.collection != id) continue;
            Variable v = cur;
            bool followed = false;
            if (v.extends) {
                auto it = std::find_if(parent_vars.begin(), parent_vars.end(),
                                       [&](const Shared<Variable>& p) { return p->id == *v.extends; });
                if (it != parent_vars.end()) {
                    follow(v, **it, parent_modes);
                    followed = true;
                } else {
                    v.extends.reset();
                    v.overrides.clear();
                }
            }
            // Reached by the collection's own variables and by those whose parent variable has
            // gone, which were just unlinked and keep their values as a base.
            if (!followed) fit_own(v, parent_modes);
            if (!(v == cur)) doc.variables.mut().variables.set(i, std::move(v));
        }
        const VariableList& now = doc.variables->variables;
        // These pointers stay valid through the push_back calls below because parent_vars holds
        // the records.
        std::vector<const Variable*> missing;
        for (const Shared<Variable>& p : parent_vars) {
            const bool inherited = std::any_of(now.begin(), now.end(), [&](const Variable& v) {
                return v.collection == id && v.extends && *v.extends == p->id;
            });
            if (!inherited) missing.push_back(p.get());
        }
        const auto& cols = doc.variables->collections;
        for (std::size_t i = 0; i < cols.size(); ++i)
            if (cols[i].id == id) {
                if (!same_modes(cols[i].modes, parent->modes)) doc.variables.mut().collections[i].modes = parent->modes;
                break;
            }
        // Parent variables without a counterpart get one, starting from the parent's values. The
        // id is drawn inside the loop, after the previous copy was stored, and the parent's hidden
        // flag is not passed on.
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
