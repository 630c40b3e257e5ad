#pragma once
// Pieces of the auto-layout nudge shared by its files.
#include <expected>
#include <optional>
#include <vector>

#include "shared/edit_targets.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// One auto-layout step: along x or y, forward (right or down) or back.
struct AlStep {
    bool horizontal = true;
    bool forward = true;
};
// Moves the given children of one auto-layout frame one place (along the flow, between wrapped
// lines, to the next grid cell, or into the neighbouring auto-layout frame); answers whether
// anything changed. `horizontal`: the step is along x; `forward`: right or down.
[[nodiscard]] std::expected<bool, CmdError> layout_key_move(Document& doc, NodeId frame,
                                                          const std::vector<NodeId>& children, bool horizontal,
                                                          bool forward);


// A frame-like layer with auto layout.
bool al_is_flow_frame(const Node& n);
// The flow frame of a visible, non-absolute child of an auto-layout frame.
std::optional<NodeId> al_flow_frame_of(const Document& doc, NodeId id);
// Each slot of the frame's child list holding one of the listed ids takes the list's next id, in
// order; other slots keep theirs. The frame is marked changed; a missing frame is "no such node".
[[nodiscard]] CmdStatus layout_apply_child_order(Document& doc, NodeId frame, const std::vector<NodeId>& order);

// One child of a wrapped row: its index in the list given, and its box along and across the flow.
struct WrapRowChild {
    std::size_t index = 0;
    double along0 = 0, across0 = 0, along1 = 0, across1 = 0;
};
// The children in rows as a wrapping layout lays them (x and y exchanged when vertical): a child
// starts a new row when its box starts more than 0.5 before the previous one's along the flow.
// Children without a box are in no row.
std::vector<std::vector<WrapRowChild>> layout_wrap_rows(const Document& doc, const std::vector<NodeId>& ids,
                                                        bool vertical);
// The row of each flow child (a child without a box shares the row before it).
std::vector<std::size_t> al_wrapped_lines(const Document& doc, const std::vector<NodeId>& flow, bool horizontal);

// Into the next or previous auto-layout sibling frame of `frame`.
[[nodiscard]] std::expected<bool, CmdError> al_move_to_neighbour(Document& doc, NodeId frame, const std::vector<NodeId>& moved,
                                                   AlStep step);
// Where layers dropped at the page point would land among the frame's flow children (the
// excluded layers left out), as an index into its child list; none when the point gives no place.
std::optional<std::uint64_t> al_drop_child_index(const Document& doc, NodeId frame, Point page,
                                                 const std::vector<NodeId>& excluded);

}  // namespace zelto
