#pragma once
// Static checks of expression trees: their type, and whether they fit a variable or a condition.
#include <expected>
#include <string>
#include <string_view>

#include "zelto/document/expr.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {

// Typing, evaluation and display stop at this depth (the root is at depth 0).
inline constexpr int kExprMaxDepth = 33;

// "a colour", "a number", "text", "true or false".
std::string_view expr_type_phrase(VariableType type);

// The type the expression gives, or a message for the user naming what is wrong.
[[nodiscard]] std::expected<VariableType, std::string> expr_type_of(const Expr& expr, const Variables& variables);

// Whether a variable of `target` type can take the expression's value; text variables also take
// numbers and booleans.
[[nodiscard]] std::expected<void, std::string> expr_check_for_variable(const Expr& expr, const Variables& variables,
                                                         VariableType target);

// Whether the expression can serve as a condition (it must give true or false).
[[nodiscard]] std::expected<void, std::string> expr_check_condition(const Expr& expr, const Variables& variables);

}  // namespace zelto
