#pragma once
// The canvas tools' state held by the engine: the active tool and whether a drag is in progress.
// The tools add their overlays and drag variants here.
#include <array>
#include <cstdint>
#include <string_view>

namespace zelto {

inline constexpr std::array<std::string_view, 18> kToolNames = {
    "move", "scale", "hand", "frame",  "section", "slice",  "rectangle", "line",       "arrow",
    "ellipse", "polygon", "star", "pen", "pencil", "text", "comment", "eyedropper", "shapeBuilder"};

struct ToolState {
    std::uint8_t active = 0;  // index into kToolNames
    bool dragging = false;    // a pointer drag is in progress
};

// The tool's name; out-of-range indices name the move tool.
constexpr std::string_view tool_name(std::uint8_t index) {
    return index < kToolNames.size() ? kToolNames[index] : kToolNames[0];
}

}  // namespace zelto
