#pragma once
// Default values the prototype commands and the interface's prototype editors share.
#include "zelto/document/expr.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {

// The variable's current value (default modes) when it has the declared type's kind, else that
// type's default: opaque black, 0, the empty text, true.
VariableValue proto_value_as_type(const Variables& variables, const Variable& variable);
// A new condition: the first boolean variable (else the first variable) equals its value; true without variables.
Expr proto_default_condition(const Variables& variables);

}  // namespace zelto
