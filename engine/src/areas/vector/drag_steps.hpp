#pragma once
// The edits a vector edit drag re-applies on every move: each runs on a fresh copy of the document its
// gesture began with (so it takes the drag's whole values, never increments), refits the layer's box
// and puts the result in the tab only when it differs. "no gesture in progress" without an open
// gesture, "not a vector" for a layer that is gone or of another kind; the tab then keeps the result
// of the previous move.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "zelto/engine/vector/handles.hpp"
#include "zelto/engine/vector/session_edit.hpp"

namespace zelto {

class Engine;
struct DocTab;

// A width point inserted at t into the layer's profile (the uniform one when it has none); its index.
[[nodiscard]] std::expected<std::uint64_t, CmdError> vec_drag_add_width_point(Engine& e, DocTab& tab, NodeId layer, double t);
// The segment split at t; the new vertex, none for a segment out of range.
[[nodiscard]] std::expected<std::optional<std::uint64_t>, CmdError> vec_drag_split_segment(Engine& e, DocTab& tab, NodeId layer,
                                                                                        std::uint64_t segment,
                                                                                        double t);
// A pen click (`target` in local units), leaving the open end along `out_handle`: (placed, vertex).
[[nodiscard]] std::expected<std::pair<bool, std::uint64_t>, CmdError> vec_drag_pen_place(
    Engine& e, DocTab& tab, NodeId layer, const PenAction& target, std::optional<Point> out_handle);
// The same click with the handle dragged out at the placed point (local).
[[nodiscard]] std::expected<std::pair<bool, std::uint64_t>, CmdError> vec_drag_pen_handle(
    Engine& e, DocTab& tab, NodeId layer, const PenAction& target, std::optional<Point> out_handle, Point dragged);
// Fills or unfills the closed areas under the local points (the first decides): true when filled.
[[nodiscard]] std::expected<bool, CmdError> vec_drag_paint(Engine& e, DocTab& tab, NodeId layer, std::span<const Point> local);
// Erases along the local points with the local radius.
[[nodiscard]] CmdStatus vec_drag_erase(Engine& e, DocTab& tab, NodeId layer, std::span<const Point> local, double radius);
// Moves the vertices by the local offset (after splitting `split` when given) and each further layer's
// vertices by the page offset taken into that layer.
[[nodiscard]] CmdStatus vec_drag_move_points(Engine& e, DocTab& tab, NodeId layer,
                                             std::optional<std::pair<std::uint64_t, double>> split,
                                             const std::vector<std::uint64_t>& vertices, Point local_offset,
                                             std::span<const VecLayerPoints> others, Point page_offset);
struct VecHandleAtPress {
    std::uint64_t segment = 0;
    bool start = true;
    Point tangent;
};
// The handle's tip to `target` (local); the further handles change by as much as it did.
[[nodiscard]] CmdStatus vec_drag_edit_handle(Engine& e, DocTab& tab, NodeId layer, std::uint64_t segment, bool start, Point target,
                                             bool independent, Point tangent_at_press,
                                             std::span<const VecHandleAtPress> others);
// The page-space affine applied to the listed vertices.
[[nodiscard]] CmdStatus vec_drag_transform_points(Engine& e, DocTab& tab, NodeId layer, const std::vector<std::uint64_t>& vertices,
                                                  const Affine& page);
// The segment bent through the local target at t.
[[nodiscard]] CmdStatus vec_drag_bend_segment(Engine& e, DocTab& tab, NodeId layer, std::uint64_t segment, double t,
                                              Point target);
// Handles pulled out of the vertex along the local vector.
[[nodiscard]] CmdStatus vec_drag_pull_handles(Engine& e, DocTab& tab, NodeId layer, std::uint64_t vertex, Point drag);
// Every tangent at the vertex becomes zero and its mirroring unset.
[[nodiscard]] CmdStatus vec_drag_retract_handles(Engine& e, DocTab& tab, NodeId layer, std::uint64_t vertex);
// The layer's width profile replaced (the width tool's drag).
[[nodiscard]] CmdStatus vec_drag_width_profile(Engine& e, DocTab& tab, NodeId layer, std::span<const WidthPoint> points);

}  // namespace zelto
