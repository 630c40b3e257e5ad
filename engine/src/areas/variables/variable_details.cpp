// variable.update, .duplicate and .resetOverride: a variable's name, description, scopes, code
// names and publishing flag; copies; inherited values taken back.
#include <fmt/format.h>

#include "variable.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/routines/command_steps.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/variables/var_rules.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// Changes a variable's details, copies it, or gives it back the values it inherits. Each handler
// starts from variable_arg and checks its arguments against the document as it stands; what it
// needs later is copied out before it asks for the editable document, because references taken
// earlier may then be stale. An update reads and checks its name, scopes and code names before it
// writes the first field, so a refusal there leaves the variable whole.
std::expected<std::optional<std::optional<std::vector<std::string>>>, CmdError> read_scopes(std::string_view cmd,
                                                                                             const Variable& v,
                                                                                             const Json& args) {
    // The result has two layers. An empty outer optional means the argument is missing and the
    // stored scopes stay. A filled outer one is written as it is, and its inner optional is either
    // empty, for no list, or holds a list, which may have no entries.
    if (!args.is_object() || !args.contains("scopes")) return std::nullopt;
    const Json& s = args["scopes"];
    using Stored = std::optional<std::vector<std::string>>;
    if (s.is_null()) return std::optional<Stored>(Stored{});
    if (!s.is_array()) return std::unexpected(cmd_error(cmd, "scopes: [scope ids] or null"));
    std::vector<std::string> ids;
    for (const Json& el : s) {
        if (!el.is_string()) return std::unexpected(cmd_error(cmd, "scopes: [scope ids]"));
        const std::string& id = el.get_ref<const std::string&>();
        // `ALL_SCOPES` passes for every type, `ALL_FILLS` by name only for color variables, and
        // other ids must be in the table for the variable's type. One id that fails refuses the
        // whole list.
        const bool ok = id == "ALL_SCOPES" || (id == "ALL_FILLS" && v.resolvedType == VariableType::color) ||
                        var_scope_in_table(v.resolvedType, id);
        if (!ok)
            return std::unexpected(cmd_error_owned(
                cmd, fmt::format("`{}` isn't a scope for {} variables", id, doc_variable_type_name(v.resolvedType))));
        ids.push_back(id);
    }
    return std::optional<Stored>(var_normalize_scopes(v.resolvedType, ids));
}

std::expected<std::optional<std::map<std::string, std::string>>, CmdError> read_code_syntax(std::string_view cmd,
                                                                                           const Variable& v,
                                                                                           const Json& args) {
    const Json* cs = cmd_arg_value_opt(args, "codeSyntax");
    if (!cs) return std::nullopt;
    if (!cs->is_object()) return std::unexpected(cmd_error(cmd, "codeSyntax: {WEB?, iOS?, ANDROID?}"));
    // Starting from the stored names keeps the platforms that the argument doesn't mention. With
    // WEB `a` and iOS `b` stored, {"iOS": ""} leaves just WEB `a`.
    std::map<std::string, std::string> out = v.codeSyntax;
    for (const auto& [platform, value] : cs->items()) {
        if (platform != "WEB" && platform != "iOS" && platform != "ANDROID")
            return std::unexpected(
                cmd_error_owned(cmd, fmt::format("codeSyntax: `{}` isn't a platform (WEB, iOS, ANDROID)", platform)));
        if (value.is_null()) {
            out.erase(platform);
        } else if (value.is_string()) {
            // A name is cleared by null, by an empty text, and by one that is empty once trimmed.
            std::string name = var_trim_cut(value.get_ref<const std::string&>(), 500);
            if (name.empty()) out.erase(platform);
            else out[platform] = std::move(name);
        } else {
            return std::unexpected(cmd_error(cmd, "codeSyntax: names are strings"));
        }
    }
    return out;
}

}  // namespace

CmdResult cmd_variable_update(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.update";
    auto found = variable_arg(cmd, ctx, args);
    if (!found) return std::unexpected(found.error());
    const Variables& vars = found->vars();
    const Variable& v = found->var();
    std::optional<std::string> name;
    if (auto given = cmd_arg_str_opt(args, "name")) {
        // An inherited variable refuses the argument itself, even when the name given is the one
        // it has.
        if (v.extends)
            return std::unexpected(cmd_error(cmd, "an inherited variable's name comes from the collection it extends (edit it there)"));
        name = var_clean_name(*given);
        if (!name) return std::unexpected(cmd_error(cmd, "name can't be empty"));
        if (var_name_taken(vars, v.id, v.collection, *name))
            return std::unexpected(cmd_error_owned(cmd, var_name_taken_message(*name)));
    }
    auto scopes = read_scopes(cmd, v, args);
    if (!scopes) return std::unexpected(scopes.error());
    auto code = read_code_syntax(cmd, v, args);
    if (!code) return std::unexpected(code.error());
    const std::optional<std::string> description = cmd_arg_str_opt(args, "description");
    const std::optional<bool> hidden = cmd_arg_bool_opt(args, "hiddenFromPublishing");
    // The checks are done by now. `v` and `vars` may be stale after this call and are not used
    // below it.
    Variable& w = found->mut();
    // `*code` tells whether the argument was given and `**code` is the new map, so a map emptied
    // by clearing its last name is still written. The same holds for the scopes below, where an
    // empty inner optional replaces a stored list.
    if (*code) w.codeSyntax = std::move(**code);
    if (name) w.name = std::move(*name);
    if (description) w.description = utf8_prefix(*description, 10'000);
    if (*scopes) w.scopes = std::move(**scopes);
    if (hidden) w.hiddenFromPublishing = *hidden;
    return cmd_ok();
}

CmdResult cmd_variable_duplicate(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.duplicate";
    auto found = variable_arg(cmd, ctx, args);
    if (!found) return std::unexpected(found.error());
    const Variables& vars = found->vars();
    const Variable& v = found->var();
    // The set holds views into the names of the document, so it must not be used after doc_mut
    // below. Names count as taken only within the variable's own collection.
    std::set<std::string_view> taken;
    for (const Variable& o : vars.variables)
        if (o.collection == v.collection) taken.insert(o.name);
    std::optional<std::string> name;
    // The first free name wins: for `Gap` it tries `Gap copy`, then `Gap copy 2`, and so on up to
    // `Gap copy 999`, after which the command gives up. Copying `Gap copy` itself begins at `Gap
    // copy copy`.
    for (int n = 1; n <= 999 && !name; ++n) {
        std::string candidate = n == 1 ? fmt::format("{} copy", v.name) : fmt::format("{} copy {}", v.name, n);
        if (!taken.contains(candidate)) name = std::move(candidate);
    }
    if (!name) return std::unexpected(cmd_error(cmd, "too many copies"));
    // The whole variable is copied while `v` is still valid, before the document may be replaced.
    Variable copy = v;
    copy.name = std::move(*name);
    // The copy stands on its own. It keeps the values the original has now, but no longer
    // inherits, so variable.resetOverride refuses it.
    copy.extends.reset();
    copy.overrides.clear();
    Document& doc = doc_mut(*found->tab);
    copy.id = doc_new_variable_id(doc);
    Json out = Json::object();
    out["id"] = copy.id;
    auto& list = doc.variables.mut().variables;
    // The copy goes right after the original. `index` still fits, because the list hasn't been
    // changed since the lookup.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(found->index) + 1, std::move(copy));
    return out;
}

CmdResult cmd_variable_reset_override(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.resetOverride";
    auto found = variable_arg(cmd, ctx, args);
    if (!found) return std::unexpected(found.error());
    const Variables& vars = found->vars();
    const Variable& v = found->var();
    // A variable that extends nothing and one whose parent isn't in the document are refused
    // alike, as neither has values to go back to.
    const Variable* parent = v.extends ? doc_variable_find(vars, *v.extends) : nullptr;
    if (!parent) return std::unexpected(cmd_error(cmd, "only variables an extended collection inherits have overrides"));
    std::vector<std::string> modes;
    if (auto mtext = cmd_arg_str_opt(args, "mode")) {
        const Collection* c = doc_collection_find(vars.collections, v.collection);
        if (!c) return std::unexpected(cmd_error(cmd, "variable has no collection"));
        const Mode* m = doc_collection_find_mode(*c, *mtext);
        if (!m) return std::unexpected(cmd_error(cmd, "no such mode"));
        modes.push_back(m->id);
    } else {
        // A separate list is needed because the loop below erases from the overrides it would
        // otherwise be walking. No overrides means no modes, and the command succeeds without a
        // change.
        modes.assign(v.overrides.begin(), v.overrides.end());
    }
    // Copied before `mut`, which may leave `parent` stale.
    const std::map<std::string, VariableValue> inherited = parent->values;
    Variable& w = found->mut();
    for (const std::string& m : modes) {
        w.overrides.erase(m);
        // The value is looked up by the same mode id in the parent. If the parent has none for it,
        // the override mark is still removed and the variable keeps its present value.
        if (auto it = inherited.find(m); it != inherited.end()) w.values[m] = it->second;
    }
    return cmd_ok();
}

}  // namespace zelto
