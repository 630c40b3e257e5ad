#pragma once
// The scopes a variable can be limited to, per variable type.
#include <span>
#include <string_view>

#include "zelto/document/variables.hpp"

namespace zelto {

struct ScopeEntry {
    std::string_view id;
    std::string_view label;
};
// The scopes a variable of the type can be bound to, in table order (ALL_FILLS is accepted but not listed).
std::span<const ScopeEntry> var_scope_table(VariableType type);

}  // namespace zelto
