/*
 * Copies a store's variable names and ids, then compares them position by position with another
 * store's, so a reordering counts as a change just as a rename does.
 */
#include "expr_keys.hpp"

namespace zelto::detail {

VariableKeys::VariableKeys(const Variables& variables) {
    names.reserve(variables.variables.size());
    ids.reserve(variables.variables.size());
    for (const Variable& v : variables.variables) {
        names.push_back(v.name);
        ids.push_back(v.id);
    }
}

bool VariableKeys::same_as(const Variables& variables) const {
    // Equal sizes keep the index below in range of both lists.
    if (variables.variables.size() != names.size()) return false;
    for (size_t k = 0; k < names.size(); ++k) {
        const Variable& v = variables.variables[k];
        if (v.name != names[k] || v.id != ids[k]) return false;
    }
    return true;
}

}  // namespace zelto::detail
