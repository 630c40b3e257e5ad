#pragma once
// Strokes written straight into a draw list or kept vertices: the vertices and triangles the toolkit's
// own path makes, without the work its general polyline does per call (for many small outlines a frame).
#include <cstddef>
#include <cstdint>
#include <span>

#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/kept_vertices.hpp"

struct ImDrawList;

namespace zelto {

// What one thick smoothed four-point outline takes.
inline constexpr std::size_t kUiQuadStrokeVertices = 16, kUiQuadStrokeIndices = 72;

// A closed outline through the four points, `width` wide, in `colour` (packed as the toolkit takes it),
// the same to the bit as the toolkit's closed polyline through them.
void ui_stroke_quad(ImDrawList* draw, std::span<const UiVec2, 4> at, std::uint32_t colour, float width);

// Whether the toolkit draws a `width` stroke into `like` in the form the kept writer below makes (thick
// and smoothed); otherwise only the list writer above draws it as the toolkit would.
bool ui_stroke_quad_keeps(const ImDrawList& like, float width);
// The same outline as drawing it into `like` makes, appended to `into` (a new part where the list would
// start a new command, before 65,536 vertices). Only where `ui_stroke_quad_keeps(like, width)`.
void ui_stroke_quad(UiKeptVertices& into, const ImDrawList& like, std::span<const UiVec2, 4> at, std::uint32_t colour,
                    float width);
// Moves the outline the kept writer put at `vertices` (its 16, in order) to `at`: the positions it would
// write there, its colours, texture coordinates and indices left as they are.
void ui_stroke_quad_place(UiKeptVertices::Vertex* vertices, const ImDrawList& like, std::span<const UiVec2, 4> at,
                          float width);

}  // namespace zelto
