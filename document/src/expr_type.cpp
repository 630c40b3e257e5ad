/*
 * Works out the type an expression would give without computing its value, and turns a mismatch
 * into a message that can be shown as it is. A recursive walk types the leaves from literals or
 * from the variable store, then types each operator from the types of its arguments. The first
 * error ends the walk and travels up unchanged. The two check functions run that walk and compare
 * its result with what a variable or a condition accepts.
 */
#include "zelto/document/expr_type.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "zelto/document/expr_ops.hpp"

namespace zelto {
namespace {

using TypeResult = std::expected<VariableType, std::string>;

std::unexpected<std::string> fail(std::string message) { return std::unexpected(std::move(message)); }

[[nodiscard]] TypeResult type_of_value(const VariableValue& value, const Variables& vars) {
    return std::visit(
        [&](const auto& v) -> TypeResult {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                // NaN and infinity are refused here, so a literal that isn't finite fails the
                // check before its operator is looked at.
                if (!std::isfinite(v)) return fail("Numbers must be finite");
                return VariableType::number;
            } else if constexpr (std::is_same_v<T, Color>) {
                return VariableType::color;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return VariableType::string;
            } else if constexpr (std::is_same_v<T, bool>) {
                return VariableType::boolean;
            } else {
                // The remaining alternative refers to a variable by id. Its declared type is taken
                // from the store, and the variable's values aren't read.
                const Variable* var = doc_variable_find(vars, v.id);
                if (!var) return fail(fmt::format("No variable `{}`", v.id));
                return var->resolvedType;
            }
        },
        value);
}

// `types` holds one entry per argument in argument order, so its size is also the operand count
// that the cases check.
[[nodiscard]] TypeResult type_of_op(const ExprOpNode& node, const std::vector<VariableType>& types) {
    const std::string_view sym = expr_op_symbol(node.op);
    const auto count = [&](VariableType t) { return static_cast<size_t>(std::ranges::count(types, t)); };
    const size_t n = types.size();
    // With no arguments both counts would equal `n`, so without `n >= 1` an empty operator would
    // pass as all numbers and all booleans.
    const bool all_numbers = n >= 1 && count(VariableType::number) == n;
    const bool all_booleans = n >= 1 && count(VariableType::boolean) == n;
    switch (node.op) {
        case ExprOp::add: {
            const bool text = count(VariableType::string) > 0;
            const bool colour = count(VariableType::color) > 0;
            // One text operand makes the whole sum text, so text + number and text + boolean give
            // text. A colour among them blocks this. Number + boolean has no text and isn't all
            // numbers, so it falls to the last message.
            if (text && !colour) return VariableType::string;
            if (all_numbers) return VariableType::number;
            if (text && colour) return fail("Colours can't be joined to text");
            return fail("`+` adds numbers or joins text");
        }
        case ExprOp::subtract:
        case ExprOp::multiply:
        case ExprOp::divide:
            if (all_numbers) return VariableType::number;
            return fail(fmt::format("`{}` needs numbers", sym));
        case ExprOp::equals:
        case ExprOp::notEqual:
            if (n < 2) return fail(fmt::format("`{}` compares two values", sym));
            // Each operand is compared with the first, so a longer chain must share one type:
            // number, number, text fails at i = 2 with "Can't compare a number with text".
            for (size_t i = 1; i < n; ++i)
                if (types[i] != types[0])
                    return fail(fmt::format("Can't compare {} with {}", expr_type_phrase(types[0]),
                                            expr_type_phrase(types[i])));
            return VariableType::boolean;
        case ExprOp::less:
        case ExprOp::lessOrEqual:
        case ExprOp::greater:
        case ExprOp::greaterOrEqual:
            // Ordering takes exactly two operands of one type. Colours and booleans can be tested
            // for equality above but have no order here.
            if (n == 2 && types[0] == types[1] &&
                (types[0] == VariableType::number || types[0] == VariableType::string))
                return VariableType::boolean;
            return fail(fmt::format("`{}` compares two numbers or two texts", sym));
        case ExprOp::and_:
        case ExprOp::or_:
            if (all_booleans) return VariableType::boolean;
            return fail(fmt::format("`{}` needs true or false on both sides", sym));
        case ExprOp::not_:
            if (n == 1 && types[0] == VariableType::boolean) return VariableType::boolean;
            return fail("`not` needs true or false");
        case ExprOp::negate:
            // The operand's own type is returned, so a negated boolean stays a boolean.
            if (n == 1 && (types[0] == VariableType::number || types[0] == VariableType::boolean)) return types[0];
            return fail("`-` needs a number");
    }
    // Each case above returns, so this is reached when `op` matches none of them.
    return fail(fmt::format("`{}` needs numbers", sym));
}

[[nodiscard]] TypeResult type_of(const Expr& expr, const Variables& vars, int depth) {
    // The root has depth 0, so kExprMaxDepth levels are accepted. The limit also bounds the
    // recursion of this function.
    if (depth >= kExprMaxDepth) return fail("The expression is nested too deeply");
    if (const auto* value = std::get_if<ExprValue>(&expr.v)) return type_of_value(value->value, vars);
    if (const auto* mode = std::get_if<ExprMode>(&expr.v)) {
        // A mode expression gives text, and the collection it names must exist.
        if (!doc_collection_find(vars.collections, mode->collection))
            return fail(fmt::format("No variable collection `{}`", mode->collection));
        return VariableType::string;
    }
    if (const auto* in_mode = std::get_if<ExprInMode>(&expr.v)) {
        const Variable* var = doc_variable_find(vars, in_mode->variable);
        if (!var) return fail(fmt::format("No variable `{}`", in_mode->variable));
        // The mode is looked up in the variable's own collection, so a mode id from another
        // collection is refused. The resulting type is the variable's declared one, whichever mode
        // is named.
        const Collection* coll = doc_collection_find(vars.collections, var->collection);
        if (!coll) return fail(fmt::format("No variable collection `{}`", var->collection));
        if (!doc_collection_find_mode(*coll, in_mode->mode))
            return fail(fmt::format("{} has no mode `{}`", coll->name, in_mode->mode));
        return var->resolvedType;
    }
    // std::get throws when the variant holds something else, so a new kind of expression needs its
    // own branch above this line.
    const auto& node = std::get<ExprOpNode>(expr.v);
    std::vector<VariableType> types;
    types.reserve(node.args.size());
    for (const Expr& arg : node.args) {
        // Arguments are typed left to right, and the leftmost failure decides the message. `and`
        // and `or` get no shortcut: both sides must have a valid type.
        auto t = type_of(arg, vars, depth + 1);
        if (!t) return t;
        types.push_back(*t);
    }
    return type_of_op(node, types);
}

}  // namespace

// The phrases are written to fit in the middle of the messages, as in "This gives text, but the
// variable holds a number".
std::string_view expr_type_phrase(VariableType type) {
    switch (type) {
        case VariableType::color: return "a colour";
        case VariableType::number: return "a number";
        case VariableType::string: return "text";
        case VariableType::boolean: return "true or false";
    }
    return "a number";
}

std::expected<VariableType, std::string> expr_type_of(const Expr& expr, const Variables& variables) {
    return type_of(expr, variables, 0);
}

std::expected<void, std::string> expr_check_for_variable(const Expr& expr, const Variables& variables,
                                                         VariableType target) {
    const auto type = expr_type_of(expr, variables);
    if (!type) return std::unexpected(type.error());
    if (*type == target) return {};
    // Numbers and booleans are accepted for a text variable, but not the other way round: text for
    // a number variable is refused, and so is a colour for a text variable.
    if (target == VariableType::string && (*type == VariableType::number || *type == VariableType::boolean)) return {};
    return std::unexpected(fmt::format("This gives {}, but the variable holds {}", expr_type_phrase(*type),
                                       expr_type_phrase(target)));
}

std::expected<void, std::string> expr_check_condition(const Expr& expr, const Variables& variables) {
    const auto type = expr_type_of(expr, variables);
    if (!type) return std::unexpected(type.error());
    // Conditions get no conversion, so a number isn't taken as true or false.
    if (*type == VariableType::boolean) return {};
    return std::unexpected(fmt::format("A condition must be true or false, not {}", expr_type_phrase(*type)));
}

}  // namespace zelto
