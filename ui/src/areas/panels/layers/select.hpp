#pragma once
// What a click on a row or an arrow key does to the selection, worked out on the rows alone, and
// the command arguments of drops and sweeps. Pure: the list applies the outcome.
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/panels/layers/rows.hpp"

namespace zelto {

struct LayerClickMods {
    bool shift = false;
    bool command = false;  // Ctrl, or Cmd on macOS
    bool alt = false;
};

// The selection to set and the anchor to keep.
struct LayerSelectPlan {
    std::vector<NodeId> ids;
    std::optional<NodeId> anchor;
    friend bool operator==(const LayerSelectPlan&, const LayerSelectPlan&) = default;
};

LayerSelectPlan layer_click_plan(const std::vector<LayerRow>& rows, const std::vector<NodeId>& selection,
                                 std::optional<NodeId> anchor, NodeId clicked, LayerClickMods mods);

enum class LayerNav : std::uint8_t { Down = 0, Left = 1, Right = 2, Up = 3 };

// An arrow key's outcome: a new selection, and a layer to add to or remove from the expanded set.
struct LayerNavPlan {
    std::optional<LayerSelectPlan> select;
    std::optional<NodeId> expand;
    std::optional<NodeId> collapse;
    friend bool operator==(const LayerNavPlan&, const LayerNavPlan&) = default;
};

LayerNavPlan layer_nav_plan(const Document& doc, NodeId page, const std::vector<LayerRow>& rows,
                            const std::vector<NodeId>& selection, std::optional<NodeId> anchor,
                            const std::set<NodeId>& expanded, bool query_active, LayerNav direction, bool extend);

enum class LayerDropAt : std::uint8_t { Above = 0, Inside = 1, Below = 2 };

// Where a drop lands, from the pointer's place in the row (0 top, 1 bottom): the middle half of a
// container that is not an instance takes the layer inside.
LayerDropAt layer_drop_at(const Node& target, float fraction);
bool layer_accepts_inside(const Node& target);

// The layers a drag moves: the whole selection when the dragged layer is part of it, else that one.
std::vector<NodeId> layer_dragged_ids(NodeId dragged, const std::vector<NodeId>& selection);

// Arguments of `node.reparent` for a drop, none when it does nothing (no parent, a dragged target,
// or a target inside a dragged layer).
std::optional<Json> layer_drop_args(const Document& doc, const std::vector<NodeId>& ids, NodeId target,
                                    LayerDropAt at);

}  // namespace zelto
