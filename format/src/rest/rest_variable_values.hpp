#pragma once
// Small readers the variable, binding and action readers of the REST import share.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {

inline constexpr std::size_t kRestLongTextMax = 10'000;

// {"type": "VARIABLE_ALIAS", "id": non-empty text}: the id, else none.
std::optional<std::string_view> rest_alias_id(FlatValue value);
// An alias (any type) or a value of the type: colours clamped, numbers finite within ±1e9, texts
// cut after 10,000 characters; anything else gives none.
std::optional<VariableValue> rest_read_variable_value(VariableType type, FlatValue value);
// The program's own copy of one of the eight bindable text properties, else none.
std::optional<std::string_view> rest_text_binding_field(std::string_view name);

// (binding key, variable id) in the order found.
using RestBindingList = std::vector<std::pair<std::string, std::string>>;
// Per name the variable id of its first pair in the list, or none.
std::vector<std::optional<std::string>> rest_bound_variable_ids(std::span<const std::string_view> names,
                                                                const RestBindingList& bindings);

}  // namespace zelto
