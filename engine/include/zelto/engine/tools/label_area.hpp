#pragma once
// The frame name labels the canvas drew, which the tools hit-test.
#include <array>

#include "zelto/curves/point.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

// A frame's name label as the canvas drew it: four page corners in drawing order.
struct LabelArea {
    NodeId id = 0;
    std::array<Point, 4> corners{};
};

}  // namespace zelto
