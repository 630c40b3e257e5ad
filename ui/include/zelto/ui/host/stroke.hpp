#pragma once
// Strokes written straight into a draw list: the vertices and triangles the toolkit's own path makes,
// without the work its general polyline does per call (for many small outlines a frame).
#include <cstdint>
#include <span>

#include "zelto/ui/host/context.hpp"

struct ImDrawList;

namespace zelto {

// A closed outline through the four points, `width` wide, in `colour` (packed as the toolkit takes it),
// the same to the bit as the toolkit's closed polyline through them.
void ui_stroke_quad(ImDrawList* draw, std::span<const UiVec2, 4> at, std::uint32_t colour, float width);

}  // namespace zelto
