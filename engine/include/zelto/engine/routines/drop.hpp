#pragma once
// Where layers dropped into a frame with auto layout go among its flowing children, and the short
// insertion line the canvas shows there.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

struct DropSpot {
    std::uint64_t index = 0;  // among the frame's children once the excluded ones are taken out
    std::optional<std::array<double, 4>> line;  // x0, y0, x1, y1 in page units
    friend bool operator==(const DropSpot&, const DropSpot&) = default;
};

// One child in a flow line: its place among the flow children and its box, main axis first
// (main start, cross start, main end, cross end).
struct DropLineItem {
    std::uint64_t flow_position = 0;
    std::array<double, 4> box{};
    friend bool operator==(const DropLineItem&, const DropLineItem&) = default;
};

// The flow children broken into lines as a wrapping layout lays them out: a child starting before
// the line's last one (by more than half a unit) opens a new line. Children without a box are
// skipped but keep their place. With `vertical` the main axis is y.
std::vector<std::vector<DropLineItem>> layout_drop_lines(const Document& doc, std::span<const NodeId> flow,
                                                         bool vertical);

// The drop spot for a pointer at the page point; none when the frame is missing or has no auto
// layout. The excluded ids are the layers being dragged.
std::optional<DropSpot> layout_auto_drop_index(const Document& doc, NodeId frame, double x, double y,
                                               std::span<const NodeId> excluded);

}  // namespace zelto
