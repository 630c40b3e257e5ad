#pragma once
// The canvas tools' state held by the engine: the active tool, the drag in progress and the
// overlays the tools draw on the canvas.
#include <array>
#include <cstdint>
#include <string_view>

#include "zelto/engine/vectoredit/tool_drag.hpp"

namespace zelto {

inline constexpr std::array<std::string_view, 18> kToolNames = {
    "move", "scale", "hand", "frame",  "section", "slice",  "rectangle", "line",       "arrow",
    "ellipse", "polygon", "star", "pen", "pencil", "text", "comment", "eyedropper", "shapeBuilder"};

struct ToolState {
    std::uint8_t active = 0;  // index into kToolNames
    bool dragging = false;    // a pointer drag is in progress
    ToolDrag drag;            // Idle between drags
    ToolOverlay overlay;
    // The point of the selection the Scale tool keeps in place: column then row, 0..2 each (larger reads as 2).
    std::array<std::uint8_t, 2> scale_anchor{0, 0};
};

// What the state snapshot reports as `busy`: a drag variant other than Idle is held.
inline bool tool_state_busy(const ToolState& t) { return t.dragging || tool_drag_busy(t.drag); }

// The tool's name; out-of-range indices name the move tool.
constexpr std::string_view tool_name(std::uint8_t index) {
    return index < kToolNames.size() ? kToolNames[index] : kToolNames[0];
}

}  // namespace zelto
