// Conditions the builder can show, and back.
#include "panels/right/prototype/clauses.hpp"

#include "zelto/base/json.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/engine/proto/values.hpp"
#include "zelto/ui/panels/right/prototype/actions.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// Translates between condition expressions and the single-operator clause that a builder row
// edits. proto_clause_from_expr takes only expressions with a variable on the left and a plain
// value or variable on the right, or a negated variable, and gives nullopt for the rest, nested
// conditions included. proto_clause_to_expr builds those shapes again, and
// proto_clause_with_operator adjusts the right side when the operator changes. proto_set_condition
// sends an expression by the same route as the other action edits.
const std::string* reference(const Expr& e) {
    const auto* v = std::get_if<ExprValue>(&e.v);
    const auto* alias = v ? std::get_if<VariableAlias>(&v->value) : nullptr;
    return alias ? &alias->id : nullptr;
}

Expr reference_expr(const std::string& variable) { return ExprValue{VariableAlias{variable}}; }

// Operators that take two sides in a clause. `not` is absent because it takes one argument and is
// handled before this test.
bool binary(ExprOp op) {
    switch (op) {
        case ExprOp::equals:
        case ExprOp::notEqual:
        case ExprOp::less:
        case ExprOp::lessOrEqual:
        case ExprOp::greater:
        case ExprOp::greaterOrEqual:
        case ExprOp::and_:
        case ExprOp::or_: return true;
        default: return false;
    }
}

}  // namespace

// `count >= 3` becomes the variable, greaterOrEqual and the literal 3. `3 <= count` gives nullopt,
// since the sides are not swapped to bring the variable to the left.
std::optional<ProtoClause> proto_clause_from_expr(const Expr& condition) {
    const auto* node = std::get_if<ExprOpNode>(&condition.v);
    if (!node) return std::nullopt;
    if (node->op == ExprOp::not_) {
        // The argument count is checked before the first argument is read, so a malformed node
        // gives nullopt.
        if (node->args.size() != 1) return std::nullopt;
        const std::string* var = reference(node->args[0]);
        if (!var) return std::nullopt;
        return ProtoClause{*var, ExprOp::not_, ProtoClauseNone{}};
    }
    if (!binary(node->op) || node->args.size() != 2) return std::nullopt;
    const std::string* var = reference(node->args[0]);
    const auto* value = std::get_if<ExprValue>(&node->args[1].v);
    if (!var || !value) return std::nullopt;
    ProtoClause out{*var, node->op, ProtoClauseNone{}};
    // An alias is itself one of the kinds a value can hold, so it is tested first; otherwise a
    // reference to another variable would be stored as a literal.
    if (const auto* other = std::get_if<VariableAlias>(&value->value)) out.right = ProtoClauseVariable{other->id};
    else out.right = value->value;
    return out;
}

// The kind of right side picks the shape, so `score > best` becomes one operator node with two
// references.
Expr proto_clause_to_expr(const ProtoClause& clause) {
    if (const auto* lit = std::get_if<VariableValue>(&clause.right))
        return ExprOpNode{clause.op, {reference_expr(clause.variable), ExprValue{*lit}}};
    if (const auto* other = std::get_if<ProtoClauseVariable>(&clause.right))
        return ExprOpNode{clause.op, {reference_expr(clause.variable), reference_expr(other->variable)}};
    return ExprOpNode{ExprOp::not_, {reference_expr(clause.variable)}};
}

ProtoClause proto_clause_with_operator(const ProtoClause& clause, ExprOp op, const Variables& variables) {
    ProtoClause out{clause.variable, op, clause.right};
    if (op == ExprOp::not_) {
        out.right = ProtoClauseNone{};
        return out;
    }
    // An existing right side is kept: going from `count = 3` to `count > 3` leaves the 3. Only a
    // clause that had none, such as one coming from `not`, needs a value filled in.
    if (std::holds_alternative<ProtoClauseNone>(out.right)) {
        const Variable* v = doc_variable_find(variables, clause.variable);
        out.right = v ? proto_value_as_type(variables, *v) : VariableValue{true};
    }
    return out;
}

std::span<const ExprOp> proto_clause_operators(std::optional<VariableType> type) {
    static constexpr ExprOp kNumber[] = {ExprOp::equals,      ExprOp::notEqual, ExprOp::less,
                                         ExprOp::lessOrEqual, ExprOp::greater,  ExprOp::greaterOrEqual};
    static constexpr ExprOp kBoolean[] = {ExprOp::equals, ExprOp::notEqual, ExprOp::and_, ExprOp::or_, ExprOp::not_};
    static constexpr ExprOp kOther[] = {ExprOp::equals, ExprOp::notEqual};
    // A missing type equals neither enumerator, so it falls through to the two equality operators,
    // as do types other than number and boolean.
    if (type == VariableType::number) return kNumber;
    if (type == VariableType::boolean) return kBoolean;
    return kOther;
}

// Block and condition travel as the extra fields, next to the ids, index and path that address the
// conditional itself.
void proto_set_condition(WindowFrame wf, const ProtoActionRef& conditional, std::uint64_t block, const Expr& condition) {
    (void)proto_run_action_command(wf, conditional, "proto.conditional.setCondition",
                                   Json{{"block", block}, {"condition", json_ser_expr_e(condition)}});
}

}  // namespace zelto::shell
