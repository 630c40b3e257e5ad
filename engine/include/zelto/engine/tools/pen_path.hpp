#pragma once
// The path the Pen tool is drawing: its anchors with their handles, where it goes and how it ends.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

// One anchor in page units; the handles are offsets from it, a zero offset meaning no handle.
struct PenPoint {
    Point anchor;
    Point in;   // incoming handle
    Point out;  // outgoing handle
};

enum class PenPathState : std::uint8_t { Drawing = 0, Placed = 1 };

// At most one per engine, absent while the pen is not drawing. The layer exists once two anchors do.
struct PenPath {
    PenPathState state = PenPathState::Drawing;
    NodeId layer = 0;  // meaningful once Placed
    bool container_chosen = false;
    NodeId container = 0;
    bool loop_set = false;
    std::size_t loop_target = 0;  // the earlier anchor the last one connects back to
    std::vector<PenPoint> points;
    bool closed = false;
};

}  // namespace zelto
