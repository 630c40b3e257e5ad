#pragma once
// Evaluation of expression trees over a document's variables.
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/document/expr.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {

// The value under the given mode choices (collection id -> mode id; empty means default modes).
// Absent when the expression cannot be evaluated; a present value is a colour, a finite number,
// a text or a boolean, never an alias.
std::optional<VariableValue> expr_eval(const Expr& expr, const Variables& variables, const ModeChoices& modes);

// Equality that `==` and `!=` use: numbers within a relative 1e-9, colours by their 8-bit forms.
bool expr_values_equal(const VariableValue& a, const VariableValue& b);

// Variable references (ids or names as stored) of alias literals and `inMode` nodes, depth first;
// views into the expression. Arguments of nodes 32 or more levels below the root are not visited.
std::vector<std::string_view> expr_variable_refs(const Expr& expr);

}  // namespace zelto
