// variable.createCollection, .addMode, .renameMode, .removeMode, .moveMode, .renameCollection and
// .deleteCollection: collections and their ordered modes; the first mode is the default.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "variable.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/routines/command_steps.hpp"
#include "zelto/engine/variables/var_rules.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// Edits the collections of a document and their ordered modes, and keeps two dependents in step:
// the values that variables hold by mode id, and the modes that layers have chosen. The handlers
// look up their target in the current document, keep an index or an id instead of a reference, and
// then call ctx.doc() for the document to change. Adding and removing a mode also edits the
// variables, while renaming and moving one leaves them alone, since ids don't change. Modes of a
// collection that extends another are refused.
CmdError extended_error(std::string_view cmd, std::string_view what) {
    return cmd_error_owned(cmd, fmt::format("{} comes from the collection it extends (edit it there)", what));
}

// A renamed mode or collection: trimmed, 200 characters, never empty.
std::expected<std::string, CmdError> new_name(std::string_view cmd, const Json& args) {
    auto name = cmd_arg_str(cmd, args, "name");
    if (!name) return std::unexpected(name.error());
    // Trimming comes before the test for emptiness, so a name made of spaces alone is refused as
    // well.
    std::string cut = var_trim_cut(*name, 200);
    if (cut.empty()) return std::unexpected(cmd_error(cmd, "name can't be empty"));
    return cut;
}

// A mode that was found, held as an index and an id. Both stay usable after ctx.doc() hands out a
// copy of the document, where a reference to the Collection or Mode could be stale.
struct ModeRef {
    std::size_t collection = 0;
    std::string mode;
};

// `collection` and `mode` of the arguments, both by first-match lookup; extended collections refused.
std::expected<ModeRef, CmdError> mode_lookup(std::string_view cmd, const Variables& vars, const Json& args) {
    auto ctext = cmd_arg_str(cmd, args, "collection");
    if (!ctext) return std::unexpected(ctext.error());
    auto ci = var_find_collection_index(vars, *ctext);
    if (!ci) return std::unexpected(cmd_error(cmd, "no such collection"));
    auto mtext = cmd_arg_str(cmd, args, "mode");
    if (!mtext) return std::unexpected(mtext.error());
    const Collection& c = vars.collections[*ci];
    const Mode* m = var_find_mode(c, *mtext);
    if (!m) return std::unexpected(cmd_error(cmd, "no such mode"));
    // This one check covers the three callers that rename, remove and move modes. addMode has no
    // existing mode to look up and makes the same test itself.
    const Collection* first = doc_collection_find(vars.collections, c.id);
    if (first && first->extends) return std::unexpected(extended_error(cmd, "an extended collection's modes"));
    return ModeRef{*ci, m->id};
}

}  // namespace

CmdResult cmd_variable_create_collection(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.createCollection";
    auto name = cmd_arg_str(cmd, args, "name");
    if (!name) return std::unexpected(name.error());
    // A list of mode names, each a text: a text alone, or a list holding anything else, is refused rather
    // than read as the default mode or with the odd entries passed over.
    std::optional<std::vector<std::string>> names;
    if (const Json* modes = cmd_arg_value_opt(args, "modes")) {
        if (!modes->is_array())
            return std::unexpected(CmdError::invalid_params(std::string(cmd), "`modes` must be a list of mode names"));
        // From here an empty list is told apart from a missing one: `names` is set but holds
        // nothing.
        names.emplace();
        for (const Json& m : *modes) {
            // The names read so far give the index of the odd entry, counted from 0: for ["Light",
            // 5] the message speaks of entry 1.
            if (!m.is_string())
                return std::unexpected(CmdError::invalid_params(
                    std::string(cmd), fmt::format("`modes` must be a list of mode names: entry {} is no text", names->size())));
            names->push_back(m.get<std::string>());
        }
    }
    Document& doc = ctx.doc();
    Collection c;
    // The id has to be set before the modes, because their ids are made from it below.
    c.id = doc_new_prefixed_id(doc, "VariableCollectionId:", doc_collection_id_numbers(doc.variables->collections));
    c.name = std::move(*name);
    // An empty list makes a collection without modes; none given, its one default mode.
    if (!names || !names->empty())
        for (auto& [id, mode_name] : var_collection_mode_ids(c.id, names ? *names : std::vector<std::string>{}))
            c.modes.push_back({id, mode_name});
    // The id is read before the collection is moved into the list, after which `c` no longer holds
    // it.
    Json out = Json::object();
    out["id"] = c.id;
    doc.variables.mut().collections.push_back(std::move(c));
    return out;
}

CmdResult cmd_variable_add_mode(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.addMode";
    auto ctext = cmd_arg_str(cmd, args, "collection");
    if (!ctext) return std::unexpected(ctext.error());
    auto name = cmd_arg_str(cmd, args, "name");
    if (!name) return std::unexpected(name.error());
    const Variables& vars = *ctx.tab->document->variables;
    auto ci = var_find_collection_index(vars, *ctext);
    if (!ci) return std::unexpected(cmd_error(cmd, "no such collection"));
    if (vars.collections[*ci].extends) return std::unexpected(extended_error(cmd, "an extended collection's modes"));
    // The mode whose values the new one starts with: the one `from` names, else the first. With
    // modes Light and Dark and no `from`, the new mode gets the values of Light. A collection
    // without modes leaves this empty, and then no values are copied.
    std::optional<std::string> source;
    if (auto from = cmd_arg_str_opt(args, "from")) {
        const Mode* m = doc_collection_find_mode(vars.collections[*ci], *from);
        if (!m) return std::unexpected(cmd_error_owned(cmd, fmt::format("no mode `{}`", *from)));
        source = m->id;
    } else if (!vars.collections[*ci].modes.empty()) {
        source = vars.collections[*ci].modes.front().id;
    }
    Document& doc = ctx.doc();
    // Read again from the document being edited. The index found above still fits, as nothing has
    // changed the list in between.
    const std::string cid = doc.variables->collections[*ci].id;
    auto id = doc_new_mode_id(doc, cid);
    if (!id) return std::unexpected(cmd_error(cmd, "no such collection"));
    Variables& w = doc.variables.mut();
    // The new mode goes last, so the default mode stays the same unless the collection had none.
    w.collections[*ci].modes.push_back({*id, std::move(*name)});
    // Only variables of this collection that have a value in the source mode are edited. That
    // condition is also what lets `at` find its entry; a variable without such a value gets none
    // in the new mode either.
    if (source)
        w.variables.edit_if([&](const Variable& v) { return v.collection == cid && v.values.contains(*source); },
                            [&](Variable& v) { v.values[*id] = VariableValue(v.values.at(*source)); });
    Json out = Json::object();
    out["id"] = *id;
    return out;
}

CmdResult cmd_variable_rename_mode(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.renameMode";
    auto name = new_name(cmd, args);
    if (!name) return std::unexpected(name.error());
    auto ref = mode_lookup(cmd, *ctx.tab->document->variables, args);
    if (!ref) return std::unexpected(ref.error());
    Document& doc = ctx.doc();
    // Only the label changes. Values and layer choices refer to the mode by id and need no update.
    for (Mode& m : doc.variables.mut().collections[ref->collection].modes)
        if (m.id == ref->mode) {
            m.name = std::move(*name);
            break;
        }
    return cmd_ok();
}

CmdResult cmd_variable_remove_mode(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.removeMode";
    auto ref = mode_lookup(cmd, *ctx.tab->document->variables, args);
    if (!ref) return std::unexpected(ref.error());
    // Checked before ctx.doc(), so a refusal edits nothing. With two modes one may go; if it is
    // the first, the other becomes the default.
    if (ctx.tab->document->variables->collections[ref->collection].modes.size() < 2)
        return std::unexpected(cmd_error(cmd, "a collection keeps at least one mode"));
    Document& doc = ctx.doc();
    Variables& w = doc.variables.mut();
    Collection& c = w.collections[ref->collection];
    std::erase_if(c.modes, [&](const Mode& m) { return m.id == ref->mode; });
    const std::string cid = c.id;
    // The values stored under the mode go with it, or the variables would keep entries for an id
    // that the collection no longer lists.
    w.variables.edit_if([&](const Variable& v) { return v.collection == cid && v.values.contains(ref->mode); },
                        [&](Variable& v) { v.values.erase(ref->mode); });
    // Layers that had chosen this mode drop the choice too, so that none is left pointing at a
    // mode that is gone.
    auto cleared = var_clear_layer_modes(doc, cid, ref->mode);
    if (!cleared) return std::unexpected(cleared.error());
    return cmd_ok();
}

CmdResult cmd_variable_move_mode(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.moveMode";
    const Json* to_arg = cmd_arg_value_opt(args, "to");
    std::optional<double> to = to_arg ? cmd_json_number(*to_arg) : std::nullopt;
    if (!to) return std::unexpected(cmd_error(cmd, "`to` must be a number"));
    auto ref = mode_lookup(cmd, *ctx.tab->document->variables, args);
    if (!ref) return std::unexpected(ref.error());
    Document& doc = ctx.doc();
    std::vector<Mode>& modes = doc.variables.mut().collections[ref->collection].modes;
    // mode_lookup has just found this id in the same collection, so the search succeeds and `it`
    // can be used without a test.
    auto it = std::find_if(modes.begin(), modes.end(), [&](const Mode& m) { return m.id == ref->mode; });
    Mode moved = std::move(*it);
    // The mode is taken out before the target is worked out, so `to` is its index in the finished
    // list. Moving A to 2 in A, B, C, D leaves B, C, D and gives B, C, A, D.
    modes.erase(it);
    // Negative counts as 0, a fraction is cut, anything past the end goes last (huge values too).
    const double cut = std::trunc(std::max(*to, 0.0));
    // The comparison is made on doubles because converting a double too large for size_t is
    // undefined. With three modes left, 2.7 becomes 2, and 9 becomes 3, the end of the list.
    const std::size_t at = cut >= static_cast<double>(modes.size()) ? modes.size() : static_cast<std::size_t>(cut);
    modes.insert(modes.begin() + static_cast<std::ptrdiff_t>(at), std::move(moved));
    return cmd_ok();
}

CmdResult cmd_variable_rename_collection(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.renameCollection";
    auto name = new_name(cmd, args);
    if (!name) return std::unexpected(name.error());
    auto ctext = cmd_arg_str(cmd, args, "collection");
    if (!ctext) return std::unexpected(ctext.error());
    const Variables& vars = *ctx.tab->document->variables;
    auto ci = var_find_collection_index(vars, *ctext);
    if (!ci) return std::unexpected(cmd_error(cmd, "no such collection"));
    // The collection itself is passed over, so giving it the name it already has succeeds. The
    // comparison is exact and uses the trimmed name: `Theme` and `theme` count as different.
    for (std::size_t i = 0; i < vars.collections.size(); ++i)
        if (i != *ci && vars.collections[i].name == *name)
            return std::unexpected(cmd_error_owned(cmd, fmt::format("a collection named `{}` already exists", *name)));
    ctx.doc().variables.mut().collections[*ci].name = std::move(*name);
    return cmd_ok();
}

CmdResult cmd_variable_delete_collection(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "variable.deleteCollection";
    auto ctext = cmd_arg_str(cmd, args, "collection");
    if (!ctext) return std::unexpected(ctext.error());
    auto ci = var_find_collection_index(*ctx.tab->document->variables, *ctext);
    if (!ci) return std::unexpected(cmd_error(cmd, "no such collection"));
    Document& doc = ctx.doc();
    const std::string cid = doc.variables->collections[*ci].id;
    // The ids are gathered first and handed over as a set, as the variable list can't be changed
    // while this loop walks it. The set also gives the count reported at the end.
    std::set<std::string> ids;
    for (const Variable& v : doc.variables->variables)
        if (v.collection == cid) ids.insert(v.id);
    auto removed = var_remove_variables(doc, ids);
    if (!removed) return std::unexpected(removed.error());
    auto& cols = doc.variables.mut().collections;
    // The index dates from before the variables were removed, so this relies on that step leaving
    // the order of the collections alone.
    cols.erase(cols.begin() + static_cast<std::ptrdiff_t>(*ci));
    // With no mode named, the layers drop their choice for this collection whichever mode it was.
    auto cleared = var_clear_layer_modes(doc, cid, std::nullopt);
    if (!cleared) return std::unexpected(cleared.error());
    Json out = Json::object();
    out["deletedVariables"] = static_cast<std::uint64_t>(ids.size());
    return out;
}

}  // namespace zelto
