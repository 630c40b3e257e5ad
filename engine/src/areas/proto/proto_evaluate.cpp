// Prototype expressions: evaluating one for a layer, resolving the names in expressions given as
// JSON, and a variable's value in its declared type.
#include <fmt/format.h>

#include "proto.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/document/expr_display.hpp"
#include "zelto/document/expr_eval.hpp"
#include "zelto/document/expr_parse.hpp"
#include "zelto/document/expr_type.hpp"
#include "zelto/document/var_modes.hpp"
#include "zelto/engine/args.hpp"
#include "areas/proto/prototype.hpp"
#include "core/typed_args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

namespace {

// Operators at depths 0 to 31 have their arguments visited. One at depth 32 keeps its arguments as
// they came, names included, so deeply nested input can't recurse without bound.
constexpr int kResolveDepth = 31;

// Makes one pass and returns the first element whose id or name equals the key, or null. The
// pointer points into the list itself, so it holds only while that list stays unchanged.
template <class List>
auto by_id_or_name(const List& list, std::string_view key) -> const typename List::value_type* {
    for (const auto& x : list)
        if (x.id == key || x.name == key) return &x;
    return nullptr;
}

}  // namespace

const Variable* proto_variable_named(const Variables& variables, std::string_view key) {
    return by_id_or_name(variables.variables, key);
}

const Collection* proto_collection_named(const Variables& variables, std::string_view key) {
    return by_id_or_name(variables.collections, key);
}

// Two passes let an id win over a name wherever each stands in the list. With modes {id "1", name
// "2"} and {id "2", name "Dark"}, the key "2" gives the second mode.
const Mode* proto_mode_named(const Collection& collection, std::string_view key) {
    for (const Mode& m : collection.modes)
        if (m.id == key) return &m;
    for (const Mode& m : collection.modes)
        if (m.name == key) return &m;
    return nullptr;
}

// Text under `expression` wins over the JSON under `key`. With neither given, the result is an
// empty optional and not an error, so the caller decides whether the expression was required.
std::expected<std::optional<TypedExpr>, CmdError> proto_arg_expr(std::string_view cmd, const Variables& variables,
                                                                 const Json& args, std::string_view key) {
    const auto text = cmd_arg_str_opt(args, "expression");
    // The JSON is read before a source is chosen, so malformed JSON fails the call even when text
    // is given too.
    auto given = json_get_expr(cmd, args, key);
    if (!given) return std::unexpected(given.error());
    TypedExpr out;
    if (text) {
        auto parsed = expr_parse(*text, variables);
        if (!parsed) return std::unexpected(cmd_error_owned(cmd, fmt::format("`{}`: {}", *text, parsed.error().message)));
        out.expr = std::move(*parsed);
    } else if (*given) {
        out.expr = std::move(**given);
        // Text is parsed against the variables above; JSON may still hold names, which become ids
        // here before the type is worked out.
        expr_resolve_names(variables, out.expr, 0);
    } else {
        return std::optional<TypedExpr>{};
    }
    auto type = expr_type_of(out.expr, variables);
    if (!type) return std::unexpected(cmd_error_owned(cmd, type.error()));
    out.type = *type;
    return std::optional<TypedExpr>{std::move(out)};
}

namespace {

// Checks the held alternative without converting: a stored number 1 doesn't fit a boolean
// variable.
bool kind_fits(const VariableValue& v, VariableType type) {
    switch (type) {
        case VariableType::color: return std::holds_alternative<Color>(v);
        case VariableType::number: return std::holds_alternative<double>(v);
        case VariableType::string: return std::holds_alternative<std::string>(v);
        case VariableType::boolean: return std::holds_alternative<bool>(v);
    }
    return false;
}

}  // namespace

// Rewrites names to ids in place. A name that matches nothing stays as given and no error is
// reported here. Outside callers start at depth 0.
void expr_resolve_names(const Variables& variables, Expr& expr, int depth) {
    if (auto* v = std::get_if<ExprValue>(&expr.v)) {
        if (auto* alias = std::get_if<VariableAlias>(&v->value))
            if (const Variable* var = proto_variable_named(variables, alias->id)) alias->id = var->id;
    } else if (auto* m = std::get_if<ExprMode>(&expr.v)) {
        if (const Collection* c = proto_collection_named(variables, m->collection)) m->collection = c->id;
    } else if (auto* in = std::get_if<ExprInMode>(&expr.v)) {
        // The mode can only be looked up in the variable's own collection, so an unknown variable
        // leaves both fields alone. A known variable with an unknown mode still gets its id.
        const Variable* var = proto_variable_named(variables, in->variable);
        if (!var) return;
        if (const Collection* c = proto_collection_named(variables, var->collection))
            if (const Mode* mode = proto_mode_named(*c, in->mode)) in->mode = mode->id;
        in->variable = var->id;
    } else if (auto* op = std::get_if<ExprOpNode>(&expr.v)) {
        if (depth > kResolveDepth) return;
        for (Expr& arg : op->args) expr_resolve_names(variables, arg, depth + 1);
    }
}

// Gives a value of the declared type in every case. If a number variable resolves to a string, or
// to nothing, the result is 0.
VariableValue proto_value_as_type(const Variables& variables, const Variable& variable) {
    if (auto v = doc_variable_resolve(variables, variable.id, {}); v && kind_fits(*v, variable.resolvedType)) return *v;
    switch (variable.resolvedType) {
        case VariableType::color: return Color{0, 0, 0, 1};
        case VariableType::number: return 0.0;
        case VariableType::string: return std::string();
        case VariableType::boolean: return true;
    }
    return true;
}

// The reported type is the one worked out for the expression before evaluation, and the text is
// written back from the resolved expression, so it may differ from what was typed.
CmdResult cmd_proto_evaluate(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.evaluate";
    const Document& doc = *ctx.tab->document;
    const Variables& vars = *doc.variables;
    auto read = proto_arg_expr(kCmd, vars, args, "expr");
    if (!read) return std::unexpected(read.error());
    if (!*read) return std::unexpected(cmd_error(kCmd, "`expression` (text) or `expr` (expression JSON) required"));
    // `expr` refers into `read`, which must stay alive and unmoved until the reply is built.
    const Expr& expr = (*read)->expr;
    const VariableType type = (*read)->type;
    ModeChoices modes;
    // The layer is optional. Without one `modes` stays empty; with one, the layer must exist, and
    // its mode choices steer the evaluation.
    if (auto id = cmd_arg_node_id_opt(args, "id")) {
        if (!doc_node(doc, *id)) return std::unexpected(cmd_error_owned(kCmd, fmt::format("no layer {}", *id)));
        modes = doc_node_var_modes(doc, *id);
    }
    auto value = expr_eval(expr, vars, modes);
    if (!value)
        return std::unexpected(cmd_error(kCmd, "it gives no value here (a division by zero, or a number too large)"));
    Json out = Json::object();
    out["value"] = json_ser_variable_value_e(*value);
    out["type"] = std::string(doc_variable_type_name(type));
    out["text"] = expr_to_text(expr, vars);
    return out;
}

}  // namespace zelto
