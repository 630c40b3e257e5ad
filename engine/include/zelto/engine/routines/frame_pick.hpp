#pragma once
// Frame picking under a page point: the container a new or dropped layer goes into, and the frame
// that receives dragged or placed layers (auto layout aware). Only boxes are tested.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

inline constexpr std::size_t kPickMaxDepth = 128;

// Frames, sections, components, component sets and instances: what a pick or a drop lands in.
bool engine_is_pick_container(const Node& n);

// `excluded` lists ids in ascending order: a drag passes every layer it moves, looked up at each
// layer the pick visits.
std::optional<NodeId> engine_pick_container_at(const Document& doc, NodeId id, double x, double y,
                                               const std::vector<NodeId>& excluded, std::size_t depth,
                                               bool parent_opaque);

std::optional<NodeId> engine_pick_layer_at(const Document& doc, NodeId id, double x, double y,
                                           const std::vector<NodeId>& excluded, bool inside_auto_layout,
                                           bool parent_opaque, std::size_t depth);

// Where a layer dropped at the page point goes: the container the click hit test finds among the
// page's children (topmost first), else the page, with the insertion index when it has auto layout.
struct DropTarget {
    NodeId container = 0;
    std::optional<std::uint64_t> index;
};
DropTarget engine_drop_target_at(const Document& doc, NodeId page, double x, double y);

}  // namespace zelto
