#pragma once
// Pieces of the auto-layout nudge shared by its files.
#include <expected>
#include <optional>
#include <vector>

#include "edit_targets.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/doc/document.hpp"

namespace zelto {

// One auto-layout step: along x or y, forward (right or down) or back.
struct AlStep {
    bool horizontal = true;
    bool forward = true;
};
// Moves the given children of one auto-layout frame one place (along the flow, between wrapped
// lines, to the next grid cell, or into the neighbouring auto-layout frame); answers whether
// anything changed.
[[nodiscard]] std::expected<bool, CmdError> al_move(Document& doc, NodeId frame, const std::vector<NodeId>& moved, AlStep step);


// A frame-like layer with auto layout.
bool al_is_flow_frame(const Node& n);
// The flow frame of a visible, non-absolute child of an auto-layout frame.
std::optional<NodeId> al_flow_frame_of(const Document& doc, NodeId id);
// Refills the slots of the frame's flow children in the given order; other children keep theirs.
// Answers whether the child list changed.
bool al_write_flow_order(Document& doc, NodeId frame, const std::vector<NodeId>& flow, const std::vector<NodeId>& order);
// Wrapped line of each flow child, by the page boxes along the main axis.
std::vector<std::size_t> al_wrapped_lines(const Document& doc, const std::vector<NodeId>& flow, bool horizontal);

// Into the next or previous auto-layout sibling frame of `frame`.
[[nodiscard]] std::expected<bool, CmdError> al_move_to_neighbour(Document& doc, NodeId frame, const std::vector<NodeId>& moved,
                                                   AlStep step);
// Where layers dropped at the page point would land among the frame's flow children (the
// excluded layers left out), as an index into its child list; none when the point gives no place.
std::optional<std::uint64_t> al_drop_child_index(const Document& doc, NodeId frame, Point page,
                                                 const std::vector<NodeId>& excluded);

}  // namespace zelto
