#pragma once
// The text form of expression trees, as editors show them.
#include <string>
#include <string_view>

#include "zelto/document/expr.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {

// Never fails: missing variables, collections and modes show as placeholders, and nodes nested
// past the depth limit as "…".
std::string expr_to_text(const Expr& expr, const Variables& variables);

// A number in the shortest decimal form that reads back to the same value, without exponent.
std::string expr_number_text(double v);

// A text in double quotes, backslashes doubled and double quotes escaped.
std::string expr_quote_text(std::string_view text);

}  // namespace zelto
