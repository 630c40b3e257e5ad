/*
 * Models an expression as a tree: an Expr holds one node, and only ExprOpNode has children, kept
 * by value in args, so copying or destroying the root covers the whole tree. The other nodes are
 * leaves, either a literal value or a reference to a collection, variable or mode by text.
 */
#pragma once
// Expression trees over variables (records only; parsing and evaluation live elsewhere).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/document/variables.hpp"

namespace zelto {

enum class ExprOp : std::uint8_t {
    add,
    subtract,
    multiply,
    divide,
    equals,
    notEqual,
    less,
    lessOrEqual,
    greater,
    greaterOrEqual,
    and_,  // "and"
    or_,   // "or"
    not_,  // "not"
    // expr_op_symbol writes this as "-", the same as subtract, so the symbol alone can't identify
    // the operator.
    negate,
};

struct Expr;

struct ExprValue {
    static constexpr std::string_view kName = "value";
    VariableValue value;
    friend bool operator==(const ExprValue&, const ExprValue&) = default;
};
struct ExprOpNode {
    static constexpr std::string_view kName = "op";
    ExprOp op = ExprOp::add;
    std::vector<Expr> args;
    // Only declared here, because comparing args needs Expr to be complete; the definition follows
    // Expr.
    friend bool operator==(const ExprOpNode&, const ExprOpNode&);
};
struct ExprMode {
    static constexpr std::string_view kName = "mode";
    std::string collection;
    friend bool operator==(const ExprMode&, const ExprMode&) = default;
};
struct ExprInMode {
    static constexpr std::string_view kName = "inMode";
    std::string variable;
    std::string mode;
    friend bool operator==(const ExprInMode&, const ExprInMode&) = default;
};

struct Expr {
    using Variant = std::variant<ExprValue, ExprOpNode, ExprMode, ExprInMode>;
    Variant v;

    Expr() = default;
    // Excluding Expr keeps copies and moves of an Expr on its own constructors, while a bare node
    // such as ExprMode goes straight into v.
    template <class T>
        requires std::is_constructible_v<Variant, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, Expr>)
    Expr(T&& x) : v(std::forward<T>(x)) {}

    friend bool operator==(const Expr&, const Expr&) = default;
};

inline bool operator==(const ExprOpNode& a, const ExprOpNode& b) { return a.op == b.op && a.args == b.args; }

std::string_view doc_expr_op_name(ExprOp op);

}  // namespace zelto
