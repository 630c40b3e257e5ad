#pragma once
// A pointer event of the canvas tools at a page point, at zoom 1, as the benchmarks send them.
#include "zelto/curves/point.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto::bench {

inline PointerEvent pointer_at(PointerKind kind, Point p) {
    PointerEvent ev;
    ev.kind = kind;
    ev.x = p.x;
    ev.y = p.y;
    ev.screen_x = p.x;
    ev.screen_y = p.y;
    return ev;
}

}  // namespace zelto::bench
