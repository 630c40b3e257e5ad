#pragma once
// The slot frames of the components the selection touches: each frame bound to a slot property as a
// dashed purple outline, named above its top-left corner when its top edge has room for the name.
#include <optional>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"

namespace zelto::shell {

// A selected component, component set or instance stands for itself, any other layer for its
// enclosing instance, else its enclosing component; each once, in selection order.
std::vector<NodeId> canvas_slot_components(const Document& doc, const std::vector<NodeId>& selection);

// Draws the slot frames of those components, and `drop_target` when it is a slot frame not listed
// already; frames whose screen box misses `canvas` are skipped.
void canvas_slot_frames_draw(CanvasPainter& painter, const CanvasMap& map, const Document& doc,
                             const std::vector<NodeId>& selection, std::optional<NodeId> drop_target, UiRect canvas);

}  // namespace zelto::shell
