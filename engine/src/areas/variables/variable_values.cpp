// variable.create, .set, .delete and .list: variables with one value per mode, plain or an alias.
#include <fmt/format.h>

#include <optional>

#include "variable.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/variable_cycles.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/variables/var_rules.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// Backs the four variable commands: it resolves the `variable` argument to a tab and an index, and
// creates, sets, deletes and lists variables. Set and delete both start from that resolved
// argument, read through its const accessors and change the document only once their checks have
// passed. Create builds its variable apart from the store and appends it as its last step, so a
// refused call adds nothing. Values are keyed by mode id, and an alias is checked against the
// store before it is written.
std::expected<VariableArg, CmdError> variable_arg(std::string_view cmd, const CmdCtx& ctx, const Json& args) {
    auto text = cmd_arg_str(cmd, args, "variable");
    if (!text) return std::unexpected(text.error());
    DocTab* tab = ctx.tab;
    auto index = var_find_variable_index(*tab->document->variables, *text);
    if (!index) return std::unexpected(cmd_error(cmd, "no such variable"));
    return VariableArg{tab, *index};
}

// Each accessor walks from the tab to the store again and applies the index, so only a position is
// held between calls. That position is good only until variables are added or removed ahead of it.
const Variables& VariableArg::vars() const { return *tab->document->variables; }
const Variable& VariableArg::var() const { return vars().variables[index]; }
Variable& VariableArg::mut() const { return doc_mut(*tab).variables.mut().variables.mut(index); }

// Values are settled in three layers, and a later layer fills only the modes still empty: `values`
// by mode, then `value`, then the type's default. For a number with modes Light and Dark, `values`
// {"Light": 1} and `value` 5 give Light 1 and Dark 5.
CmdResult cmd_variable_create(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.create";
    auto ctext = cmd_arg_str(cmd, args, "collection");
    if (!ctext) return std::unexpected(ctext.error());
    auto name = cmd_arg_str(cmd, args, "name");
    if (!name) return std::unexpected(name.error());
    auto word = cmd_arg_str(cmd, args, "type");
    if (!word) return std::unexpected(word.error());
    auto type = var_type_from_word(*word);
    if (!type) return std::unexpected(cmd_error(cmd, "type: color|number|string|boolean"));
    const Variables& vars = *ctx.tab->document->variables;
    auto ci = var_find_collection_index(vars, *ctext);
    if (!ci) return std::unexpected(cmd_error(cmd, "no such collection"));
    const Collection& c = vars.collections[*ci];
    Variable v;
    v.name = std::move(*name);
    v.collection = c.id;
    v.resolvedType = *type;
    if (const Json* values = cmd_arg_value_opt(args, "values"); values && values->is_object()) {
        for (const auto& [key, value] : values->items()) {
            const Mode* m = var_find_mode(c, key);
            if (!m) return std::unexpected(cmd_error_owned(cmd, fmt::format("no mode `{}`", key)));
            auto read = var_read_value(value, *type);
            if (!read) return std::unexpected(cmd_error(cmd, "invalid value"));
            // Stored under the mode's id, whatever text the caller used to name the mode.
            v.values[m->id] = std::move(*read);
        }
    }
    if (const Json* value = cmd_arg_value_opt(args, "value")) {
        auto read = var_read_value(*value, *type);
        if (!read) return std::unexpected(cmd_error(cmd, "invalid value"));
        // `try_emplace` keeps what `values` set for a mode; plain assignment would overwrite it.
        for (const Mode& m : c.modes) v.values.try_emplace(m.id, *read);
    }
    for (const Mode& m : c.modes) v.values.try_emplace(m.id, var_default_value(*type));
    std::optional<AliasChainLengths> chains;
    // Aliases are checked after all layers are filled, so one given through `value` is checked in
    // each mode it reached. The new variable isn't in the store yet, so it can't be found as its
    // own target.
    for (auto& [mode, value] : v.values) {
        auto* a = std::get_if<VariableAlias>(&value);
        if (!a) continue;
        const Variable* target = doc_variable_find(vars, a->id);
        if (!target || target->resolvedType != *type)
            return std::unexpected(cmd_error_owned(
                cmd, fmt::format("no {} variable `{}` to alias", doc_variable_type_name(*type), a->id)));
        a->id = target->id;
        // The new variable heads its chains: one more than the longest its target starts.
        if (!chains) chains.emplace(vars);
        // The chain lengths are asked for by store index, while the lookup above gave a pointer,
        // so the index is searched for by id.
        for (std::size_t i = 0; i < vars.variables.size(); ++i)
            if (vars.variables[i].id == target->id) {
                if (const std::size_t chain = 1 + chains->from(i); chain > static_cast<std::size_t>(kAliasChainVariables))
                    return std::unexpected(cmd_error_owned(cmd, var_alias_chain_message(chain)));
                break;
            }
    }
    v.description = cmd_arg_str_opt(args, "description").value_or("");
    Document& doc = ctx.doc();
    // The id is taken only after the last check that can refuse the call. It is copied into the
    // answer before `v` is moved into the store.
    v.id = doc_new_variable_id(doc);
    Json out = Json::object();
    out["id"] = v.id;
    doc.variables.mut().variables.push_back(std::move(v));
    return out;
}

CmdResult cmd_variable_set(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.set";
    auto found = variable_arg(cmd, ctx, args);
    if (!found) return std::unexpected(found.error());
    const Variables& vars = found->vars();
    const Variable& var = found->var();
    const Collection* c = doc_collection_find(vars.collections, var.collection);
    if (!c) return std::unexpected(cmd_error(cmd, "variable has no collection"));
    // Holds a copy of the mode id, so the write below doesn't depend on the collection record read
    // here.
    std::string mode;
    if (auto mtext = cmd_arg_str_opt(args, "mode")) {
        const Mode* m = var_find_mode(*c, *mtext);
        if (!m) return std::unexpected(cmd_error(cmd, "no such mode"));
        mode = m->id;
    } else {
        if (c->modes.empty()) return std::unexpected(cmd_error(cmd, "collection has no modes"));
        mode = c->modes.front().id;
    }
    const Json* value = cmd_arg_value_opt(args, "value");
    // A missing `value` and one that doesn't fit the variable's type both end as none, and so get
    // the same error.
    std::optional<VariableValue> read = value ? var_read_value(*value, var.resolvedType) : std::nullopt;
    if (!read) return std::unexpected(cmd_error(cmd, "invalid value"));
    if (auto* a = std::get_if<VariableAlias>(&*read)) {
        auto target = var_alias_check(vars, var, a->id);
        if (!target) return std::unexpected(cmd_error_owned(cmd, std::move(target.error())));
        // The id that the check returns replaces the text the caller gave.
        a->id = std::move(*target);
    }
    // Write access is asked for only now, so a refused call leaves the document as it was.
    Variable& w = found->mut();
    w.values[mode] = std::move(*read);
    // For a variable that extends another, the mode is also recorded as overridden, next to the
    // value itself.
    if (w.extends) w.overrides.insert(mode);
    return cmd_ok();
}

CmdResult cmd_variable_delete(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.delete";
    auto found = variable_arg(cmd, ctx, args);
    if (!found) return std::unexpected(found.error());
    if (found->var().extends)
        return std::unexpected(cmd_error(cmd, "an inherited variable stays while the collection it extends has it"));
    // The id is copied out first, because the removal changes the store that `found` reads from.
    const std::set<std::string> ids{found->var().id};
    auto removed = var_remove_variables(doc_mut(*found->tab), ids);
    if (!removed) return std::unexpected(removed.error());
    return cmd_ok();
}

CmdResult cmd_variable_list(const CmdCtx& ctx, const Json&) {
    return json_ser_variables_e(*ctx.tab->document->variables);
}

}  // namespace zelto
