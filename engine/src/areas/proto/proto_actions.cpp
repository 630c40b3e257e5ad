// Action commands (add, edit, remove, reorder an action of an interaction) and the blocks of
// conditional actions (add an else-if or else, edit a condition, remove a block).
#include <fmt/format.h>

#include "proto.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/expr_parse.hpp"
#include "zelto/document/expr_type.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "areas/proto/prototype.hpp"
#include "core/typed_args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

namespace {

// Runs the commands that change an interaction's action list, each by reading its arguments first
// and then handing proto_edit_actions a lambda that edits one list. proto_edit_actions calls the
// lambda for each target layer that has the interaction, on a copy, and stores the copy only when
// the lambda succeeds and leaves an action in it. The lambdas look up the place named by `path`
// afresh for each layer, since the pointers they get lead into that layer's copy. A conditional
// block with no condition is an else, and new conditional blocks go in front of it.
constexpr std::size_t kMaxActions = 200;

Json path_json(const ActionPath& path) {
    Json out = Json::array();
    for (std::uint64_t i : path) out.push_back(i);
    return out;
}

// Separates the three outcomes of proto_arg_path: an unreadable path passes its error on, an
// absent one becomes an error here, and a given one is moved out of the optional.
std::expected<ActionPath, CmdError> required_path(std::string_view cmd, const Json& args) {
    auto path = proto_arg_path(cmd, args);
    if (!path) return std::unexpected(path.error());
    if (!*path) return std::unexpected(cmd_error(cmd, "`path` required"));
    return std::move(**path);
}

}  // namespace

// The lambda runs once per matching layer, so it must not consume what it captures. Its result for
// the last layer edited is the command's result; earlier ones are overwritten.
CmdResult proto_edit_actions(std::string_view cmd, DocTab* tab, const Json& args, const ActionEdit& edit) {
    auto index = cmd_arg_uint(cmd, args, "index");
    if (!index) return std::unexpected(index.error());
    auto targets = cmd_target_ids(cmd, tab, args);
    if (!targets) return std::unexpected(targets.error());
    std::optional<Json> result;
    for (NodeId id : *targets) {
        if (!tab) return std::unexpected(CmdError::no_document());
        const Node* now = doc_node(*tab->document, id);
        if (!now) return std::unexpected(CmdError::no_such_node(id));
        // A layer without that interaction is skipped, not refused. With `index` 1 and two targets
        // holding one and three interactions, only the second is edited.
        if (*index >= now->interactions().size()) continue;
        // The edit works on a copy, so a lambda may change the list and then fail without this
        // layer being written.
        std::vector<Action> actions = now->interactions()[static_cast<std::size_t>(*index)].actions;
        auto r = edit(actions);
        if (!r) return std::unexpected(r.error());
        // Checked after the edit, so it covers each way of emptying the list, such as removing the
        // last action or the last block of the only conditional.
        if (actions.empty())
            return std::unexpected(cmd_error(cmd, "an interaction needs an action: remove the interaction instead"));
        // Write access is asked for only once the edit has passed. The node is looked up again by
        // id here, and `now` isn't used after this point.
        auto n = doc_node_mut(doc_mut(*tab), id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        (*n)->interactions_mut()[static_cast<std::size_t>(*index)].actions = std::move(actions);
        result = std::move(*r);
    }
    // No result means no target had the interaction, or there were no targets.
    if (!result) return std::unexpected(proto_no_interaction(cmd, *index));
    return std::move(*result);
}

CmdResult cmd_proto_action_add(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.action.add";
    auto path = proto_arg_path(kCmd, args);
    if (!path) return std::unexpected(path.error());
    auto action = proto_arg_action(kCmd, ctx.tab, args);
    if (!action) return std::unexpected(action.error());
    return proto_edit_actions(kCmd, ctx.tab, args, [&](std::vector<Action>& top) -> CmdResult {
        std::vector<Action>* list = &top;
        // Without a path the action goes to the end of the top list: with 3 actions there, `at` is
        // 3 and the returned path is [3]. Each layer computes its own end.
        std::uint64_t at = top.size();
        ActionPath out{at};
        if (*path) {
            auto found = proto_action_list_at(kCmd, top, **path);
            if (!found) return std::unexpected(found.error());
            list = found->list;
            at = found->last;
            out = **path;
        }
        // An index equal to the size is allowed and appends; in a list of 3, index 3 passes and 4
        // fails.
        if (at > list->size())
            return std::unexpected(
                cmd_error_owned(kCmd, fmt::format("index {} is past the end ({} actions)", at, list->size())));
        // The limit holds for the one list being added to, not for the whole tree of nested
        // actions.
        if (list->size() >= kMaxActions)
            return std::unexpected(cmd_error_owned(kCmd, fmt::format("at most {} actions in a list", kMaxActions)));
        // Inserts a copy, because the same action is added again for the next layer.
        list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), *action);
        Json r = Json::object();
        r["path"] = path_json(out);
        return r;
    });
}

// Replaces the whole action at the path, so a conditional's blocks go with it unless the new
// action brings its own.
CmdResult cmd_proto_action_set(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.action.set";
    auto path = required_path(kCmd, args);
    if (!path) return std::unexpected(path.error());
    auto action = proto_arg_action(kCmd, ctx.tab, args);
    if (!action) return std::unexpected(action.error());
    return proto_edit_actions(kCmd, ctx.tab, args, [&](std::vector<Action>& top) -> CmdResult {
        auto found = proto_action_list_at(kCmd, top, *path);
        if (!found) return std::unexpected(found.error());
        // The path lookup returns a list and a last index that still has to be checked. Unlike
        // adding, the index must name an existing action, so one equal to the size fails.
        if (found->last >= found->list->size()) return std::unexpected(proto_no_action_there(kCmd));
        (*found->list)[static_cast<std::size_t>(found->last)] = *action;
        Json r = Json::object();
        r["path"] = path_json(*path);
        return r;
    });
}

CmdResult cmd_proto_action_remove(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.action.remove";
    auto path = required_path(kCmd, args);
    if (!path) return std::unexpected(path.error());
    return proto_edit_actions(kCmd, ctx.tab, args, [&](std::vector<Action>& top) -> CmdResult {
        auto found = proto_action_list_at(kCmd, top, *path);
        if (!found) return std::unexpected(found.error());
        if (found->last >= found->list->size()) return std::unexpected(proto_no_action_there(kCmd));
        found->list->erase(found->list->begin() + static_cast<std::ptrdiff_t>(found->last));
        return cmd_ok_value();
    });
}

// `to` is the position the action has after the move, counted in the list without it. Moving index
// 0 to 2 in [A, B, C] first leaves [B, C] and then gives [B, C, A].
CmdResult cmd_proto_action_move(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.action.move";
    auto path = required_path(kCmd, args);
    if (!path) return std::unexpected(path.error());
    auto to = cmd_arg_uint(kCmd, args, "to");
    if (!to) return std::unexpected(to.error());
    return proto_edit_actions(kCmd, ctx.tab, args, [&](std::vector<Action>& top) -> CmdResult {
        auto found = proto_action_list_at(kCmd, top, *path);
        if (!found) return std::unexpected(found.error());
        std::vector<Action>& list = *found->list;
        // Both indexes are checked against the size before the erase. That makes `to` at most the
        // shorter list's size, which is still a valid place to insert.
        if (found->last >= list.size() || *to >= list.size())
            return std::unexpected(cmd_error_owned(kCmd, fmt::format("the list has {} actions", list.size())));
        Action moving = std::move(list[static_cast<std::size_t>(found->last)]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(found->last));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(*to), std::move(moving));
        ActionPath out = *path;
        // The action stays in its own list, so only the last step of the path changes.
        out.back() = *to;
        Json r = Json::object();
        r["path"] = path_json(out);
        return r;
    });
}

// An empty optional means no condition was given, which callers treat differently: addBlock uses a
// default and setCondition refuses. An expression of another type than boolean fails here, before
// any layer is edited.
std::expected<std::optional<Expr>, CmdError> proto_arg_condition(std::string_view cmd, const DocTab* tab,
                                                                 const Json& args) {
    if (!tab) return std::unexpected(CmdError::no_document());
    auto read = proto_arg_expr(cmd, *tab->document->variables, args, "condition");
    if (!read) return std::unexpected(read.error());
    if (!*read) return std::optional<Expr>{};
    if ((*read)->type != VariableType::boolean)
        return std::unexpected(cmd_error_owned(
            cmd, fmt::format("A condition must be true or false, not {}", expr_type_phrase((*read)->type))));
    return std::optional<Expr>{std::move((*read)->expr)};
}

// Builds a condition for a block added without one: the first boolean variable, or the first
// variable of any type when there is no boolean, compared with the value proto_value_as_type gives
// for it. With no variables it is the constant true.
Expr proto_default_condition(const Variables& variables) {
    if (variables.variables.empty()) return ExprValue{true};
    const Variable* pick = &variables.variables.front();
    for (const Variable& v : variables.variables)
        if (v.resolvedType == VariableType::boolean) {
            pick = &v;
            break;
        }
    ExprOpNode eq;
    eq.op = ExprOp::equals;
    // The variable is referred to by id, so the condition doesn't depend on its name.
    eq.args.push_back(ExprValue{VariableAlias{pick->id}});
    eq.args.push_back(ExprValue{proto_value_as_type(variables, *pick)});
    return eq;
}

CmdResult cmd_proto_conditional_add_block(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.conditional.addBlock";
    auto path = required_path(kCmd, args);
    if (!path) return std::unexpected(path.error());
    auto condition = proto_arg_condition(kCmd, ctx.tab, args);
    if (!condition) return std::unexpected(condition.error());
    bool as_else = false;
    if (const Json* v = cmd_arg_value_opt(args, "else")) {
        const auto b = cmd_json_bool(*v);
        if (!b) return std::unexpected(cmd_error(kCmd, "`else` must be true or false"));
        as_else = *b;
    }
    // An else is recognised by its missing condition, so one given with `else` can't be stored.
    if (as_else && *condition) return std::unexpected(cmd_error(kCmd, "an else block has no condition"));
    // The tab may be dereferenced here because proto_arg_condition has already failed for a null
    // one; keep that call first.
    const Expr fallback = proto_default_condition(*ctx.tab->document->variables);
    return proto_edit_actions(kCmd, ctx.tab, args, [&](std::vector<Action>& top) -> CmdResult {
        auto blocks = proto_conditional_at(kCmd, top, *path);
        if (!blocks) return std::unexpected(blocks.error());
        auto& list = **blocks;
        const std::size_t n = list.size();
        if (n >= kMaxBlocks) return std::unexpected(cmd_error_owned(kCmd, fmt::format("at most {} blocks", kMaxBlocks)));
        // Only the last block is looked at to find an else.
        const bool ends_in_else = n > 0 && !list.back().condition;
        std::size_t at = n;
        if (as_else) {
            if (ends_in_else) return std::unexpected(cmd_error(kCmd, "it already has an else"));
            list.push_back(ConditionalBlock{});
        } else {
            // A conditional block goes before a closing else. For [if, else], n is 2 and `at` is
            // 1, giving [if, new, else]; for [if] alone it is appended at 1.
            at = ends_in_else ? n - 1 : n;
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at),
                        ConditionalBlock{*condition ? **condition : fallback, {}});
        }
        Json r = Json::object();
        r["block"] = at;
        return r;
    });
}

CmdResult cmd_proto_conditional_set_condition(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.conditional.setCondition";
    auto path = required_path(kCmd, args);
    if (!path) return std::unexpected(path.error());
    auto block = cmd_arg_uint(kCmd, args, "block");
    if (!block) return std::unexpected(block.error());
    auto condition = proto_arg_condition(kCmd, ctx.tab, args);
    if (!condition) return std::unexpected(condition.error());
    if (!*condition) return std::unexpected(cmd_error(kCmd, "`expression` or `condition` required"));
    return proto_edit_actions(kCmd, ctx.tab, args, [&](std::vector<Action>& top) -> CmdResult {
        auto blocks = proto_conditional_at(kCmd, top, *path);
        if (!blocks) return std::unexpected(blocks.error());
        // Only the range is checked, so an else given a condition here becomes a conditional
        // block.
        if (*block >= (*blocks)->size()) return std::unexpected(cmd_error_owned(kCmd, fmt::format("no block {}", *block)));
        (**blocks)[static_cast<std::size_t>(*block)].condition = **condition;
        return cmd_ok_value();
    });
}

CmdResult cmd_proto_conditional_remove_block(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.conditional.removeBlock";
    auto path = required_path(kCmd, args);
    if (!path) return std::unexpected(path.error());
    auto block = cmd_arg_uint(kCmd, args, "block");
    if (!block) return std::unexpected(block.error());
    return proto_edit_actions(kCmd, ctx.tab, args, [&](std::vector<Action>& top) -> CmdResult {
        auto blocks = proto_conditional_at(kCmd, top, *path);
        if (!blocks) return std::unexpected(blocks.error());
        auto& list = **blocks;
        if (*block >= list.size()) return std::unexpected(cmd_error_owned(kCmd, fmt::format("no block {}", *block)));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*block));
        // With no blocks left, or an else now first, nothing conditional remains and the whole
        // action goes. Removing block 0 of [if, else] leaves [else], so the action is removed;
        // from [if, else-if, else] it leaves [else-if, else], and the action stays.
        const bool gone = list.empty() || !list.front().condition;
        if (gone) {
            auto found = proto_action_list_at(kCmd, top, *path);
            if (!found) return std::unexpected(found.error());
            // This destroys the conditional that owns `list`, so `list` must not be used after it;
            // `gone` was worked out before.
            found->list->erase(found->list->begin() + static_cast<std::ptrdiff_t>(found->last));
        }
        Json r = Json::object();
        r["removedAction"] = gone;
        return r;
    });
}

}  // namespace zelto
