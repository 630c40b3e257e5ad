#pragma once
// The simple condition a builder row edits ("count >= 3", "not done", "score > best"), and its
// conversions to and from expressions.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "zelto/document/expr.hpp"
#include "zelto/document/variables.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;
struct ProtoActionRef;

// A reference to another variable on the right side (its id or name).
struct ProtoClauseVariable {
    std::string variable;
    friend bool operator==(const ProtoClauseVariable&, const ProtoClauseVariable&) = default;
};
struct ProtoClauseNone {
    friend bool operator==(const ProtoClauseNone&, const ProtoClauseNone&) = default;
};
using ProtoClauseRight = std::variant<ProtoClauseNone, VariableValue, ProtoClauseVariable>;

struct ProtoClause {
    std::string variable;
    ExprOp op = ExprOp::equals;
    ProtoClauseRight right;
    friend bool operator==(const ProtoClause&, const ProtoClause&) = default;
};

// Only `not (variable)` and `(variable) op (value or variable)` for a comparison, and or or give a clause.
std::optional<ProtoClause> proto_clause_from_expr(const Expr& condition);
// Without a right side: not (variable), whatever the stored operator.
Expr proto_clause_to_expr(const ProtoClause& clause);
// The clause with another operator: not drops the right side; a clause that had none gets its
// variable's current value (true when the variable is gone).
ProtoClause proto_clause_with_operator(const ProtoClause& clause, ExprOp op, const Variables& variables);

// The builder's operators for a left variable of `type` (none: the variable is missing), in menu order.
std::span<const ExprOp> proto_clause_operators(std::optional<VariableType> type);

// `proto.conditional.setCondition` of block `block` of the addressed conditional.
void proto_set_condition(WindowFrame wf, const ProtoActionRef& conditional, std::uint64_t block, const Expr& condition);

}  // namespace zelto::shell
