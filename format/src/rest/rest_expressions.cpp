/*
 * Builds an Expr tree by recursive descent. Each level takes the object under "value" and tries it
 * as a function call, then as a variable alias, then as a literal; arguments go through the same
 * steps one level deeper. Mode lookups are handled apart from the operator table because their
 * arguments are a variable and a mode, not two expressions. A failure at any depth gives up the
 * whole expression, so a caller receives a complete tree or none.
 */
#include "rest/rest_expressions.hpp"

#include <algorithm>
#include <array>

#include "rest/rest_json.hpp"
#include "rest/rest_variable_values.hpp"

namespace zelto {

namespace {

constexpr std::size_t kArgumentsMax = 64;

constexpr std::array<std::pair<std::string_view, ExprOp>, 14> kFunctions = {{
    {"ADDITION", ExprOp::add},
    {"SUBTRACTION", ExprOp::subtract},
    {"MULTIPLICATION", ExprOp::multiply},
    {"DIVISION", ExprOp::divide},
    {"EQUALS", ExprOp::equals},
    {"NOT_EQUAL", ExprOp::notEqual},
    {"LESS_THAN", ExprOp::less},
    {"LESS_THAN_OR_EQUAL", ExprOp::lessOrEqual},
    {"GREATER_THAN", ExprOp::greater},
    {"GREATER_THAN_OR_EQUAL", ExprOp::greaterOrEqual},
    {"AND", ExprOp::and_},
    {"OR", ExprOp::or_},
    {"NOT", ExprOp::not_},
    {"NEGATE", ExprOp::negate},
}};

// An unknown name gives nullopt, and rest_read_expression then goes by the kind of the JSON value.
std::optional<VariableType> type_named(std::string_view t) {
    if (t == "COLOR") return VariableType::color;
    if (t == "FLOAT") return VariableType::number;
    if (t == "STRING") return VariableType::string;
    if (t == "BOOLEAN") return VariableType::boolean;
    return std::nullopt;
}

// The variable must be known to the import and present in the document, and the mode must belong
// to that variable's own collection; a mode of another collection fails. The failures share one
// warning.
std::optional<Expr> mode_lookup(RestImport& im, FlatRange args) {
    const auto fail = [&]() -> std::optional<Expr> {
        rest_import_warn(im, "variable mode lookups in prototype expressions that aren't a variable and one of its modes were skipped");
        return std::nullopt;
    };
    if (args.size() != 2) return fail();
    FlatValue first = rest_member(args[0], "value");
    auto id = first ? rest_alias_id(*first) : std::nullopt;
    auto mode = rest_get_text(args[1], "value");
    if (!id || !mode || !rest_tables(im).variable_types.contains(*id)) return fail();
    const Variables& vars = *rest_tables(im).document.variables;
    const Variable* var = doc_variable_find(vars, *id);
    const Collection* col = var ? doc_collection_find(vars.collections, var->collection) : nullptr;
    // `col` is tested first because the search dereferences it.
    if (!col || std::none_of(col->modes.begin(), col->modes.end(), [&](const Mode& m) { return m.id == *mode; })) return fail();
    return Expr{ExprInMode{var->id, std::string(*mode)}};
}

}  // namespace

std::optional<Expr> rest_read_expression(RestImport& im, FlatValue value, unsigned depth) {
    // The outermost call has depth 0, so depths 0 to 32 are read and depth 33 fails. This bounds
    // the recursion on deeply nested input.
    if (depth > kRestExpressionDepthMax || !value.is_object()) return std::nullopt;
    FlatValue v = rest_member(value, "value");
    if (!v) return std::nullopt;
    if (auto fn = rest_get_text(*v, "expressionFunction")) {
        const auto args = rest_get_array(*v, "expressionArguments");
        if (*fn == "VAR_MODE_LOOKUP") return mode_lookup(im, args);
        auto op = std::find_if(kFunctions.begin(), kFunctions.end(), [&](const auto& f) { return f.first == *fn; });
        if (op == kFunctions.end()) {
            rest_import_warn(im, "prototype expressions with unsupported functions were skipped");
            return std::nullopt;
        }
        // One range, 1 to 64, applies to the functions in the table alike; a call outside it is
        // dropped without a warning.
        if (args.empty() || args.size() > kArgumentsMax) return std::nullopt;
        ExprOpNode node;
        node.op = op->second;
        for (FlatValue a : args) {
            auto e = rest_read_expression(im, a, depth + 1);
            // Dropping just this argument would change what the function computes, so the entire
            // call fails.
            if (!e) return std::nullopt;
            node.args.push_back(std::move(*e));
        }
        return Expr{std::move(node)};
    }
    if (auto id = rest_alias_id(*v)) {
        if (rest_tables(im).variable_types.contains(*id)) return Expr{ExprValue{VariableAlias{std::string(*id)}}};
        rest_import_warn(im, "prototype expressions on variables that aren't in the variables JSON were skipped");
        return std::nullopt;
    }
    std::optional<VariableType> type;
    // "type" is consulted when "resolvedType" is missing, not when it holds an unknown name.
    if (auto rt = rest_get_text(value, "resolvedType")) type = type_named(*rt);
    else if (auto t = rest_get_text(value, "type")) type = type_named(*t);
    // With no usable type name, 3 is read as a number, "a" as a string, true as a boolean, and an
    // object as a color.
    if (!type)
        type = v->is_boolean() ? VariableType::boolean
               : v->is_number() ? VariableType::number
               : v->is_string() ? VariableType::string
                                : VariableType::color;
    auto read = rest_read_variable_value(*type, *v);
    if (!read) return std::nullopt;
    return Expr{ExprValue{std::move(*read)}};
}

}  // namespace zelto
