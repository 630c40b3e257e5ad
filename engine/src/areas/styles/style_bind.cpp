// style.bind: a field of a style's value follows a variable; the style shows it in the default
// modes and every layer using the style in its own.
#include <fmt/format.h>

#include "style.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/map_filters.hpp"
#include "areas/styles/style_sync.hpp"
#include "areas/styles/style_values.hpp"
#include "zelto/engine/variables/var_fields.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// Supplies the type names for the mismatch message in cmd_style_bind.
std::string_view type_word(VariableType t) {
    switch (t) {
        case VariableType::color: return "color";
        case VariableType::number: return "number";
        case VariableType::string: return "string";
        case VariableType::boolean: return "boolean";
    }
    // Reached only by a value outside the four enumerators; it keeps a return on every path.
    return "boolean";
}

}  // namespace

// Every check comes before the first write to the style list, so a refused call leaves all
// bindings as they were.
CmdResult cmd_style_bind(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "style.bind";
    auto ref = cmd_arg_str(cmd, args, "style");
    if (!ref) return std::unexpected(ref.error());
    auto field = cmd_arg_str(cmd, args, "field");
    if (!field) return std::unexpected(field.error());
    auto editable = style_arg_editable(cmd, ctx.tab, args);
    if (!editable) return std::unexpected(editable.error());
    Document& doc = *editable->doc;
    const std::size_t index = editable->index;
    // `found` points into the list as it stands before `mut()`. From the first write on, the code
    // goes by `index`.
    const Style* found = &(*doc.styles)[index];
    const Variable* var = nullptr;
    // Leaving `variable` out means unbind, while a given one that matches nothing is an error.
    if (auto vtext = cmd_arg_str_opt(args, "variable")) {
        var = doc_variable_find(*doc.variables, *vtext);
        if (!var) return std::unexpected(cmd_error(cmd, "no such variable"));
    }
    // The type comes from the style's own value and is needed for unbinding too, so a field the
    // value lacks is an error either way.
    const auto type = style_bound_field_type(*found, *field);
    if (!type) return std::unexpected(cmd_error_owned(cmd, fmt::format("the style has no field `{}` to bind", *field)));
    const std::string key = var_canonical_field_key(*field);
    if (!var) {
        // Unbinding a field that is not bound succeeds without a write or a refresh.
        if (!found->bound.contains(key)) return cmd_ok();
        doc.styles.mut()[index].bound.erase(key);
    } else {
        // With a string variable on `fontSize`, the message reads "`fontSize` takes a number
        // variable, not a string one".
        if (var->resolvedType != *type)
            return std::unexpected(cmd_error_owned(cmd, fmt::format("`{}` takes a {} variable, not a {} one", *field,
                                                                    type_word(*type), type_word(var->resolvedType))));
        // Replaces an earlier binding of the same field. The id is stored, not the pointer into
        // the variable list.
        doc.styles.mut()[index].bound.insert_or_assign(key, var->id);
    }
    const std::string id = (*doc.styles)[index].id;
    // The styles are refreshed before the layers, so the layers are brought up to date from a
    // style that already follows the new binding.
    style_refresh_bound_styles(doc);
    style_refresh_layers_of(doc, id);
    return cmd_ok();
}

}  // namespace zelto
