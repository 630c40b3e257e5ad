#pragma once
// The page-space move every arranging command, the canvas tools and node.set share, the box that
// stands for several layers together, and the top-level targets of a command.
#include <expected>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/rect.hpp"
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

// The top-level targets of `cmd` (`ids`, `id` or the selection) on the tab, whose document is opened
// for editing; errors name `cmd`.
struct TopTargets {
    Document& doc;
    std::vector<NodeId> ids;
};
[[nodiscard]] std::expected<TopTargets, CmdError> cmd_top_targets_mut(std::string_view cmd, DocTab* tab,
                                                                     const Json& args);

}  // namespace zelto
