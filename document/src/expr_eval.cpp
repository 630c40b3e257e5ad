/*
 * Evaluates an expression tree against the variables and the chosen modes, giving a value or
 * nothing. Evaluator pushes the arguments of an operator onto its stack, hands them to eval_op as
 * a span and puts the single result in their place. There are no error details: a missing
 * variable, a wrong type, a division by zero or too deep a tree all end as an empty result, which
 * passes up through every enclosing operator. Because non-finite numbers are refused at the leaves
 * and in results, operators can rely on finite arguments.
 */
#include "zelto/document/expr_eval.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>

#include "expr_var_index.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/expr_type.hpp"

namespace zelto {
namespace {

using Value = std::optional<VariableValue>;

constexpr size_t kMaxJoinedChars = 10'000;

// Values from the store may hold numbers that are not finite; they never come out of evaluation.
Value finite_only(Value v) {
    if (v) {
        if (const double* d = std::get_if<double>(&*v); d && !std::isfinite(*d)) return std::nullopt;
        // An alias that is still an alias after resolving is no usable value.
        if (std::holds_alternative<VariableAlias>(*v)) return std::nullopt;
    }
    return v;
}

Value number_result(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return VariableValue(v);
}

// Cuts a UTF-8 text after its first `max_chars` characters.
void cut_chars(std::string& s, size_t max_chars) { s.resize(utf8_offset(s, max_chars)); }

// A single text argument turns the whole addition into a join, in which numbers and booleans are
// written as text and a color gives no value. Without text, every argument must be a number.
Value eval_add(std::span<const VariableValue> args) {
    const bool any_text = std::ranges::any_of(args, [](const auto& a) { return std::holds_alternative<std::string>(a); });
    if (any_text) {
        const bool joinable = std::ranges::all_of(args, [](const auto& a) {
            return std::holds_alternative<std::string>(a) || std::holds_alternative<double>(a) ||
                   std::holds_alternative<bool>(a);
        });
        if (!joinable) return std::nullopt;
        std::string out;
        for (const auto& a : args) {
            // A UTF-8 character takes at most 4 bytes, so more than 40000 bytes hold at least
            // 10000 characters and stopping early cannot change the cut text.
            if (out.size() > kMaxJoinedChars * 4) break;  // already past the cut
            if (const auto* s = std::get_if<std::string>(&a)) out += *s;
            else out += doc_variable_value_text(a);
        }
        cut_chars(out, kMaxJoinedChars);
        return VariableValue(std::move(out));
    }
    if (args.empty()) return std::nullopt;
    double sum = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const double* d = std::get_if<double>(&args[i]);
        if (!d) return std::nullopt;
        // Starts from the first number rather than from 0, so a lone -0 keeps its sign.
        sum = i == 0 ? *d : sum + *d;
    }
    return number_result(sum);
}

Value eval_arith(ExprOp op, std::span<const VariableValue> args) {
    if (args.empty()) return std::nullopt;
    double acc = 0;
    // Works from left to right: 10, 3, 2 under subtract gives 5. The arguments are finite, so a
    // running value that overflows stays non-finite to the end, where number_result turns it into
    // no value.
    for (size_t i = 0; i < args.size(); ++i) {
        const double* d = std::get_if<double>(&args[i]);
        if (!d) return std::nullopt;
        if (i == 0) {
            acc = *d;
        } else if (op == ExprOp::subtract) {
            acc -= *d;
        } else if (op == ExprOp::multiply) {
            acc *= *d;
        } else {
            // Also true for -0.
            if (*d == 0) return std::nullopt;
            acc /= *d;
        }
    }
    return number_result(acc);
}

// Orders exactly two numbers or two texts; mixed types, booleans and colors give no value.
Value eval_order(ExprOp op, std::span<const VariableValue> args) {
    if (args.size() != 2) return std::nullopt;
    int cmp = 0;
    if (const double* a = std::get_if<double>(&args[0])) {
        const double* b = std::get_if<double>(&args[1]);
        if (!b) return std::nullopt;
        cmp = *a < *b ? -1 : (*a > *b ? 1 : 0);
    } else if (const auto* as = std::get_if<std::string>(&args[0])) {
        const auto* bs = std::get_if<std::string>(&args[1]);
        if (!bs) return std::nullopt;
        const int c = as->compare(*bs);  // byte order, shorter prefix first
        cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        return std::nullopt;
    }
    switch (op) {
        case ExprOp::less: return VariableValue(cmp < 0);
        case ExprOp::lessOrEqual: return VariableValue(cmp <= 0);
        case ExprOp::greater: return VariableValue(cmp > 0);
        default: return VariableValue(cmp >= 0);
    }
}

// Looks at every argument without stopping early, so false and 3 gives no value rather than false.
Value eval_logic(ExprOp op, std::span<const VariableValue> args) {
    if (args.empty()) return std::nullopt;
    bool all = true, any = false;
    for (const auto& a : args) {
        const bool* b = std::get_if<bool>(&a);
        if (!b) return std::nullopt;
        all = all && *b;
        any = any || *b;
    }
    return VariableValue(op == ExprOp::and_ ? all : any);
}

Value eval_op(const ExprOpNode& node, std::span<const VariableValue> args) {
    switch (node.op) {
        case ExprOp::add: return eval_add(args);
        case ExprOp::subtract:
        case ExprOp::multiply:
        case ExprOp::divide: return eval_arith(node.op, args);
        case ExprOp::equals:
        case ExprOp::notEqual: {
            if (args.size() < 2) return std::nullopt;
            bool all_equal = true;
            // Each argument is compared with the first. notEqual is the exact opposite of equals,
            // so 1, 1, 2 counts as not equal. Values of different types are unequal, not a
            // failure.
            for (size_t i = 1; i < args.size(); ++i) all_equal = all_equal && expr_values_equal(args[0], args[i]);
            return VariableValue(node.op == ExprOp::equals ? all_equal : !all_equal);
        }
        case ExprOp::less:
        case ExprOp::lessOrEqual:
        case ExprOp::greater:
        case ExprOp::greaterOrEqual: return eval_order(node.op, args);
        case ExprOp::and_:
        case ExprOp::or_: return eval_logic(node.op, args);
        case ExprOp::not_:
            if (args.size() == 1)
                if (const bool* b = std::get_if<bool>(&args[0])) return VariableValue(!*b);
            return std::nullopt;
        case ExprOp::negate:
            if (args.size() != 1) return std::nullopt;
            if (const double* d = std::get_if<double>(&args[0])) return VariableValue(-*d);
            // On a boolean, negate acts as not.
            if (const bool* b = std::get_if<bool>(&args[0])) return VariableValue(!*b);
            return std::nullopt;
    }
    return std::nullopt;
}

// Arguments of every operator are evaluated onto one shared stack, so evaluation allocates little.
class Evaluator {
public:
    Evaluator(const Variables& vars, const ModeChoices& modes) : vars_(vars), modes_(modes) {}

    Value run(const Expr& expr) {
        // A push that succeeds leaves exactly one more value on the stack, and one that fails
        // leaves the stack as it was; push relies on this at every level.
        if (!push(expr, 0)) return std::nullopt;
        return std::move(stack_.back());
    }

private:
    const Variables& vars_;
    const ModeChoices& modes_;
    std::vector<VariableValue> stack_;
    std::shared_ptr<const detail::VariableIndex> index_;  // taken on the first variable reference

    const detail::VariableIndex& index() {
        // The shared pointer is kept in the evaluator, so the table stays alive for all later
        // lookups.
        if (!index_) index_ = detail::expr_keyed_table<detail::VariableIndex>(vars_);
        return *index_;
    }

    bool push_value(Value v) {
        if (!v) return false;
        stack_.push_back(std::move(*v));
        return true;
    }

    // For 1 + 2 * 3 the stack grows to 1, 2, 3; the inner operator has base 1 and replaces 2, 3
    // with 6, then the outer one has base 0 and replaces 1, 6 with 7.
    bool push(const Expr& expr, int depth) {
        if (depth >= kExprMaxDepth) return false;
        if (const auto* value = std::get_if<ExprValue>(&expr.v)) {
            if (const auto* alias = std::get_if<VariableAlias>(&value->value))
                return push_value(finite_only(index().resolve(vars_, alias->id, modes_)));
            if (const double* d = std::get_if<double>(&value->value); d && !std::isfinite(*d)) return false;
            stack_.push_back(value->value);
            return true;
        }
        if (const auto* mode = std::get_if<ExprMode>(&expr.v)) return push_value(current_mode_name(mode->collection));
        if (const auto* in_mode = std::get_if<ExprInMode>(&expr.v)) return push_value(value_in_mode(*in_mode));
        const auto& node = std::get<ExprOpNode>(expr.v);
        const size_t base = stack_.size();
        for (const Expr& arg : node.args) {
            // One argument without a value fails the whole operator, so true or a missing variable
            // gives nothing. The arguments already pushed are dropped first.
            if (!push(arg, depth + 1)) {
                stack_.resize(base);
                return false;
            }
        }
        // The span points into stack_, so nothing may be pushed while eval_op runs. The result is
        // a value of its own and must be taken before the resize drops the arguments.
        Value result = eval_op(node, std::span<const VariableValue>(stack_).subspan(base));
        stack_.resize(base);
        return push_value(std::move(result));
    }

    Value current_mode_name(const std::string& collection) const {
        const Collection* coll = doc_collection_find(vars_.collections, collection);
        if (!coll || coll->modes.empty()) return std::nullopt;
        const Mode* current = &coll->modes.front();
        if (const auto it = modes_.find(coll->id); it != modes_.end()) {
            // A choice that names no mode of this collection is ignored, and the first mode stays
            // current.
            const auto found = std::ranges::find(coll->modes, it->second, &Mode::id);
            if (found != coll->modes.end()) current = &*found;
        }
        // Gives the mode's name, not its id, so an expression can compare it with a text.
        return VariableValue(current->name);
    }

    Value value_in_mode(const ExprInMode& in_mode) {
        const Variable* var = index().find(vars_, in_mode.variable);
        const Collection* coll = var ? doc_collection_find(vars_.collections, var->collection) : nullptr;
        const Mode* mode = coll ? doc_collection_find_mode(*coll, in_mode.mode) : nullptr;
        // A missing variable or collection leaves mode null as well, so this one test also covers
        // var and coll below.
        if (!mode) return std::nullopt;
        // Changes a copy, so the pinned mode holds for this lookup only and the choices for other
        // collections are kept.
        ModeChoices pinned = modes_;
        pinned[coll->id] = mode->id;
        return finite_only(index().resolve(vars_, var->id, pinned));
    }
};

void collect_refs(const Expr& expr, int depth, std::vector<std::string_view>& out) {
    if (const auto* value = std::get_if<ExprValue>(&expr.v)) {
        if (const auto* alias = std::get_if<VariableAlias>(&value->value)) out.push_back(alias->id);
    } else if (const auto* in_mode = std::get_if<ExprInMode>(&expr.v)) {
        // Only the variable counts as a reference; the mode id is left out, and so is the
        // collection of an ExprMode node.
        out.push_back(in_mode->variable);
    } else if (const auto* node = std::get_if<ExprOpNode>(&expr.v); node && depth < kExprMaxDepth - 1) {
        for (const Expr& arg : node->args) collect_refs(arg, depth + 1, out);
    }
}

}  // namespace

bool expr_values_equal(const VariableValue& a, const VariableValue& b) {
    if (a.index() != b.index()) return false;
    if (const double* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        // The tolerance is relative for large numbers and absolute below 1: 0.1 + 0.2 equals 0.3,
        // and at 1e12 a difference of 500 still counts as equal. A NaN equals nothing, not even
        // itself.
        return std::abs(*x - y) <= std::max({std::abs(*x), std::abs(y), 1.0}) * 1e-9;
    }
    // Colors are equal when their doc_color_rgba8 forms match, even if the stored components
    // differ slightly.
    if (const Color* x = std::get_if<Color>(&a)) return doc_color_rgba8(*x) == doc_color_rgba8(std::get<Color>(b));
    if (const bool* x = std::get_if<bool>(&a)) return *x == std::get<bool>(b);
    if (const auto* x = std::get_if<std::string>(&a)) return *x == std::get<std::string>(b);
    return std::get<VariableAlias>(a).id == std::get<VariableAlias>(b).id;
}

std::optional<VariableValue> expr_eval(const Expr& expr, const Variables& variables, const ModeChoices& modes) {
    return Evaluator(variables, modes).run(expr);
}

// References come in reading order with duplicates kept. The views point into expr, so it must
// outlive the result and stay unchanged.
std::vector<std::string_view> expr_variable_refs(const Expr& expr) {
    std::vector<std::string_view> out;
    collect_refs(expr, 0, out);
    return out;
}

}  // namespace zelto
