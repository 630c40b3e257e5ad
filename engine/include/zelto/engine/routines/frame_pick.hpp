#pragma once
// Frame picking under a page point: the container a new or dropped layer goes into, and the frame
// that receives dragged or placed layers (auto layout aware). Only boxes are tested.
#include <cstddef>
#include <optional>
#include <vector>

#include "zelto/doc/document.hpp"

namespace zelto {

inline constexpr std::size_t kPickMaxDepth = 128;

std::optional<NodeId> engine_pick_container_at(const Document& doc, NodeId id, double x, double y,
                                               const std::vector<NodeId>& excluded, std::size_t depth,
                                               bool parent_opaque);

std::optional<NodeId> engine_pick_layer_at(const Document& doc, NodeId id, double x, double y,
                                           const std::vector<NodeId>& excluded, bool inside_auto_layout,
                                           bool parent_opaque, std::size_t depth);

// Whether a layer is slot content: it or a frame above it (at most 16 levels) is bound to a slot
// property that its enclosing component defines.
bool pick_is_slot_content(const Document& doc, NodeId id);

}  // namespace zelto
