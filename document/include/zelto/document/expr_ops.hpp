#pragma once
// The symbol an operator is written with ("+", "==", "and", "not"), as the text form and its messages show it.
#include <string_view>

#include "zelto/document/expr.hpp"

namespace zelto {

constexpr std::string_view expr_op_symbol(ExprOp op) {
    switch (op) {
        case ExprOp::add: return "+";
        case ExprOp::subtract: return "-";
        case ExprOp::multiply: return "*";
        case ExprOp::divide: return "/";
        case ExprOp::equals: return "==";
        case ExprOp::notEqual: return "!=";
        case ExprOp::less: return "<";
        case ExprOp::lessOrEqual: return "<=";
        case ExprOp::greater: return ">";
        case ExprOp::greaterOrEqual: return ">=";
        case ExprOp::and_: return "and";
        case ExprOp::or_: return "or";
        case ExprOp::not_: return "not";
        case ExprOp::negate: return "-";
    }
    return "?";
}

}  // namespace zelto
