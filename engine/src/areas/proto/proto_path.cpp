// Action paths: [action, block, action, …] into one interaction's tree of actions.
#include <cmath>

#include "proto.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"

namespace zelto {

namespace {

// Allows 16 [action, block] pairs and a final action: 16 × 2 + 1 = 33.
constexpr std::size_t kMaxPathLength = 33;
// Exclusive limit, which also keeps the cast from double to integer exact.
constexpr double kIndexLimit = 1'000'000;

}  // namespace

CmdError proto_no_action_there(std::string_view cmd) {
    return cmd_error(cmd, "no action there: `path` must lead through conditional actions and their blocks");
}

// No `path` gives an empty optional; a path that is returned always has an odd length, so at least
// one entry.
std::expected<std::optional<ActionPath>, CmdError> proto_arg_path(std::string_view cmd, const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "path");
    if (!v) return std::optional<ActionPath>{};
    if (!v->is_array()) return std::unexpected(cmd_error(cmd, "`path` must be a list of indexes"));
    // An empty list has size 0, which is even, so it is refused here too.
    if (v->size() % 2 == 0 || v->size() > kMaxPathLength)
        return std::unexpected(cmd_error(cmd, "`path` must be [action] or [action, block, action, …]"));
    ActionPath path;
    path.reserve(v->size());
    for (const Json& el : *v) {
        const auto n = cmd_json_number(el);
        // 2.5 fails the whole-number test, and so would NaN, since it never equals itself.
        if (!n || *n < 0 || *n >= kIndexLimit || *n != std::trunc(*n))
            return std::unexpected(cmd_error(cmd, "`path` holds whole numbers ≥ 0"));
        path.push_back(static_cast<std::uint64_t>(*n));
    }
    return std::optional<ActionPath>{std::move(path)};
}

// Follows [action, block] pairs down to a list: [2, 0, 1] enters action 2, then its block 0, and
// returns that block's actions with `last` 1. `last` isn't checked against the list, so callers
// that index with it must do so. The list pointer points into `top`.
std::expected<ActionListAt, CmdError> proto_action_list_at(std::string_view cmd, std::vector<Action>& top,
                                                           const ActionPath& path) {
    std::vector<Action>* list = &top;
    std::size_t i = 0;
    for (; i + 1 < path.size(); i += 2) {
        const std::uint64_t a = path[i], b = path[i + 1];
        if (a >= list->size()) return std::unexpected(proto_no_action_there(cmd));
        auto* c = std::get_if<ActionConditional>(&(*list)[static_cast<std::size_t>(a)].v);
        if (!c || b >= c->blocks.size()) return std::unexpected(proto_no_action_there(cmd));
        list = &c->blocks[static_cast<std::size_t>(b)].actions;
    }
    // at() throws on an empty path, which proto_arg_path never returns.
    return ActionListAt{list, path.at(i)};
}

// Adds the range check on `last` and returns a pointer to the blocks inside `top`, so edits
// through it change the tree itself.
std::expected<std::vector<ConditionalBlock>*, CmdError> proto_conditional_at(std::string_view cmd,
                                                                             std::vector<Action>& top,
                                                                             const ActionPath& path) {
    auto at = proto_action_list_at(cmd, top, path);
    if (!at) return std::unexpected(at.error());
    if (at->last >= at->list->size()) return std::unexpected(proto_no_action_there(cmd));
    auto* c = std::get_if<ActionConditional>(&(*at->list)[static_cast<std::size_t>(at->last)].v);
    if (!c) return std::unexpected(cmd_error(cmd, "that action isn't a conditional"));
    return &c->blocks;
}

}  // namespace zelto
