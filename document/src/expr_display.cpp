/*
 * Writes an expression tree as text, with ids replaced by the names found in Variables. to_text
 * walks the tree recursively and puts nested operators in parentheses, so the grouping shows
 * without any precedence rules. A variable, collection or mode that cannot be found becomes a
 * placeholder, so the walk has no failure result.
 */
#include "zelto/document/expr_display.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "expr_chars.hpp"
#include "zelto/document/expr_ops.hpp"
#include "zelto/document/expr_type.hpp"

namespace zelto {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool has_special_char(std::string_view s) {
    return s.find_first_of("()\"'[]\\{}") != std::string_view::npos;
}

// Collection and mode names: bare when they read back as they are, else quoted.
std::string name_form(std::string_view name) {
    // An empty name must leave here, as front() and back() below are undefined on an empty string.
    // The placeholders passed in by to_text contain parentheses, so they come out quoted.
    if (name.empty() || has_special_char(name)) return expr_quote_text(name);
    const std::u32string chars = detail::utf8_to_chars(name);
    if (detail::is_white_space(chars.front()) || detail::is_white_space(chars.back())) return expr_quote_text(name);
    return std::string(name);
}

std::string variable_name(const Variables& vars, std::string_view ref) {
    const Variable* var = doc_variable_find(vars, ref);
    return var ? var->name : std::string("(missing variable)");
}

std::string value_text(const VariableValue& value, const Variables& vars) {
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) return expr_number_text(v);
            else if constexpr (std::is_same_v<T, Color>) return doc_color_hex(v);
            else if constexpr (std::is_same_v<T, std::string>) return expr_quote_text(v);
            else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
            else return variable_name(vars, v.id);
        },
        value);
}

// A negate with one argument stays bare, as in a + -b, while a nested not is wrapped, as in (not
// a) and b.
bool needs_parens(const Expr& e) {
    const auto* node = std::get_if<ExprOpNode>(&e.v);
    return node && (node->args.size() > 1 || node->op == ExprOp::not_);
}

std::string to_text(const Expr& expr, const Variables& vars, int depth) {
    // Depth is tested before the kind of node, so even a plain value at the limit becomes an
    // ellipsis.
    if (depth >= kExprMaxDepth) return std::string(kEllipsis);
    if (const auto* value = std::get_if<ExprValue>(&expr.v)) return value_text(value->value, vars);
    if (const auto* mode = std::get_if<ExprMode>(&expr.v)) {
        const Collection* coll = doc_collection_find(vars.collections, mode->collection);
        return "mode(" + name_form(coll ? std::string_view(coll->name) : "(missing collection)") + ")";
    }
    if (const auto* in_mode = std::get_if<ExprInMode>(&expr.v)) {
        const std::string var_text = to_text(Expr(ExprValue{VariableAlias{in_mode->variable}}), vars, depth + 1);
        // The mode is looked up in the variable's own collection, so a missing variable loses its
        // mode name too and gives (missing variable)["(missing mode)"].
        const Variable* var = doc_variable_find(vars, in_mode->variable);
        const Collection* coll = var ? doc_collection_find(vars.collections, var->collection) : nullptr;
        const Mode* mode = coll ? doc_collection_find_mode(*coll, in_mode->mode) : nullptr;
        return var_text + "[" + name_form(mode ? std::string_view(mode->name) : "(missing mode)") + "]";
    }
    const auto& node = std::get<ExprOpNode>(expr.v);
    if (node.args.empty()) return {};
    const auto arg_text = [&](const Expr& arg) {
        std::string t = to_text(arg, vars, depth + 1);
        return needs_parens(arg) ? "(" + t + ")" : t;
    };
    if (node.args.size() == 1 && node.op == ExprOp::not_) return "not " + arg_text(node.args[0]);
    if (node.args.size() == 1 && node.op == ExprOp::negate) return "-" + arg_text(node.args[0]);
    std::string out;
    const std::string sep = " " + std::string(expr_op_symbol(node.op)) + " ";
    // An operator with a single argument, other than not and negate, prints that argument alone,
    // since the separator goes only between arguments.
    for (size_t i = 0; i < node.args.size(); ++i) {
        if (i > 0) out += sep;
        out += arg_text(node.args[i]);
    }
    return out;
}

}  // namespace

std::string expr_number_text(double v) {
    // Fixed notation of the largest doubles takes 309 digits.
    std::array<char, 400> buf{};
    // With no precision given, to_chars writes the fewest digits that read back as the same
    // double, so 0.1 stays 0.1; fixed notation writes 1e21 as a 1 with 21 zeros.
    const auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
    if (ec != std::errc{}) return "0";
    return std::string(buf.data(), ptr);
}

std::string expr_quote_text(std::string_view text) {
    std::string out = "\"";
    // Going byte by byte is enough for UTF-8, because a quote or backslash byte never occurs
    // inside a longer character. Line breaks pass through unchanged.
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string expr_to_text(const Expr& expr, const Variables& variables) { return to_text(expr, variables, 0); }

}  // namespace zelto
