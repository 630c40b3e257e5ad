#pragma once
// The oriented box the canvas tools work on; a plain record so the tool state can hold one.
#include "zelto/curves/point.hpp"

namespace zelto {

// An oriented rectangle in page space: local (u, v) lies at origin + u·x_axis + v·y_axis, 0 ≤ u ≤
// width, 0 ≤ v ≤ height.
struct SelectionBox {
    Point x_axis{1, 0};
    Point y_axis{0, 1};
    Point origin;
    double width = 0;
    double height = 0;
};

}  // namespace zelto
