#pragma once
// Shared steps of the structure and arrangement commands that other parts of the engine call.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "zelto/curves/rect.hpp"

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;

// World transforms of parents, each chain walked once while many layers under the same parents
// are measured or moved; valid while none of those parents moves.
class ParentWorlds {
public:
    const Affine& of(const Document& doc, NodeId parent);

private:
    std::unordered_map<NodeId, Affine> known_;
};

// Moves the layer by (dx, dy) in page units, whatever its ancestors' transforms: only the
// translation of its own transform changes, so it and every descendant move by exactly that much
// on the page. A chain of ancestors that can't be inverted leaves the layer where it is; an offset
// that would leave a non-finite number fails naming argument `key` of command `cmd`, unchanged.
[[nodiscard]] CmdStatus cmd_node_move_by(Document& doc, NodeId id, double dx, double dy, std::string_view cmd,
                                         std::string_view key, ParentWorlds* parents = nullptr);
// cmd_node_move_by one axis at a time, so an overflow names the argument of its own axis (`kx` or
// `ky`); a move by nothing still fails for a missing layer.
[[nodiscard]] CmdStatus cmd_node_move_by_axes(Document& doc, NodeId id, double dx, double dy, std::string_view cmd,
                                              std::string_view kx, std::string_view ky);
// The layer's page-space box (as doc_node_world_bounds gives it for a layer) with its parent's
// world transform taken from `parents`; none for a missing layer or a page.
std::optional<Rect> cmd_layer_box(const Document& doc, NodeId id, ParentWorlds& parents);

// The union of the page-space boxes of the listed layers that have one; a coordinate that is not a
// number never replaces the running value. None when no layer has a box.
std::optional<Rect> cmd_targets_box(const Document& doc, const std::vector<NodeId>& ids);

// The top-level targets of `cmd` (`ids`, `id` or the selection) on the active tab, whose document
// is opened for editing; errors name `cmd`.
struct TopTargets {
    Document& doc;
    std::vector<NodeId> ids;
};
[[nodiscard]] std::expected<TopTargets, CmdError> cmd_top_targets_mut(std::string_view cmd, Engine& e,
                                                                     const Json& args);

// The container cmd_wrap_layers makes: boolean groups in the order of BoolOp, then group, frame and
// section.
enum class WrapKind : std::uint8_t { union_, subtract, intersect, exclude, group, frame, section };

// Puts the targets (`ids`, `id` or the selection; top-level ones only) into a new container just
// above the top-most of them, without moving anything on the page; selects it and answers
// {"id": container}. Errors name `object.group` whatever command asked.
[[nodiscard]] CmdResult cmd_wrap_layers(Engine& e, const Json& args, WrapKind kind);

// Boolean groups by command: one boolean group target gets `op` (and its operands follow it);
// targets that all sit in boolean groups get `op` as their own operation (cleared where it equals
// their group's); anything else is wrapped in a new boolean group. Target errors name `cmd`.
[[nodiscard]] CmdResult cmd_boolean_op(Engine& e, std::string_view cmd, const Json& args, BoolOp op);
// "Union", "Subtract", "Intersect" or "Exclude": a new boolean group's name.
std::string_view cmd_boolean_op_label(BoolOp op);
// A name that is exactly an operation's label follows the operation; any other name stays.
std::string cmd_boolean_group_name(std::string_view name, BoolOp op);
// The operation that applies to the layers: one boolean group's own, or the effective operation
// its operands share; none otherwise.
std::optional<BoolOp> cmd_boolean_current_op(const Document& doc, const std::vector<NodeId>& ids);

}  // namespace zelto
