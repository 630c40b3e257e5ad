#pragma once
// Addressing one action of an interaction: the command every action edit goes through, the open
// action remembered per interaction, and the renumbering of that open path after a reorder.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/ui/host/context_fwd.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// [a] is action a; [a, b, c] action c of block b of the conditional a; always of odd length.
using ProtoActionPath = std::vector<std::uint64_t>;

struct ProtoActionRef {
    ProtoActionPath path;
    NodeId layer = 0;
    std::uint64_t index = 0;  // the interaction's
};

// Runs `command` with {ids, index, path} and every key of `extra` (an object; other values add
// nothing); the command's result, or none when it failed.
std::optional<Json> proto_run_action_command(WindowFrame wf, const ProtoActionRef& ref, std::string_view command,
                                             const Json& extra);
// `proto.action.set` of the addressed action.
void proto_set_action(WindowFrame wf, const ProtoActionRef& ref, const Action& action);

// The open action path of an interaction ([0] when none is stored).
ProtoActionPath proto_open_action(UiContext& ctx, NodeId layer, std::uint64_t index);
void proto_set_open_action(UiContext& ctx, NodeId layer, std::uint64_t index, ProtoActionPath path);
// Whether the row at `row` is drawn open for this open path: the open path begins with it.
bool proto_action_row_open(std::span<const std::uint64_t> open, std::span<const std::uint64_t> row);
// The open path after the list at `prefix` moved its item `from` to `to`: only the element at the
// list's own level changes, and only when the open path lies inside that list.
ProtoActionPath proto_open_path_after_move(ProtoActionPath open, std::span<const std::uint64_t> prefix,
                                           std::uint64_t from, std::uint64_t to);

// The open action once the row at `row` closes or goes: the conditional holding it stays open; for a
// top-level action nothing is open.
ProtoActionPath proto_action_enclosing(std::span<const std::uint64_t> row);
// The action path a move's result names (its `path`, an array of unsigned integers); none otherwise.
std::optional<ProtoActionPath> proto_action_path_of(const Json& result);
// Whether the editor needs its animation section: some action animates, looking into the blocks of
// conditionals down to nesting depth 16.
bool proto_actions_animate(const std::vector<Action>& actions);
// The actions section's label (English key): "Action" for fewer than two actions, else "Actions".
std::string_view proto_actions_caption(std::size_t count);

// The action at `path` among `actions`; none when the path addresses nothing (even length, an index
// out of range, a pair that does not lead into a conditional).
const Action* proto_action_at(const std::vector<Action>& actions, std::span<const std::uint64_t> path);

// Why an action of this kind (English label) cannot be added, translated.
std::string_view proto_action_unavailable_reason(std::string_view label);
// The action kinds in menu order (English labels); an empty entry stands for a separator.
std::span<const std::string_view> proto_action_type_labels();
// The menu's rows inside an open popup; the English label of the clicked row.
std::optional<std::string_view> proto_action_type_menu(UiContext& ctx);

}  // namespace zelto::shell
