#pragma once
// Vertices the toolkit made for a list of canvas shapes, kept so a frame that draws the same shapes
// again copies them instead of laying out and tessellating every text and shape anew.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/kept_vertices.hpp"

struct ImDrawList;

namespace zelto::shell {

class CanvasPainter;

struct CanvasVertexRun : UiKeptVertices {};

// How much a draw list holds: what is drawn into it after this can be kept as a run.
struct CanvasDrawnMark {
    int vertices = 0, indices = 0;
};
CanvasDrawnMark canvas_drawn_mark(const ImDrawList& draw);
// What was drawn into the list since `from` (the list's current texture, its clip and texture changes
// not kept), as a run; its indices are counted from its parts' first vertices.
CanvasVertexRun canvas_vertex_run_of_drawn(const ImDrawList& draw, CanvasDrawnMark from);

// What the painter's shapes make in a draw list clipped to `clip`; none without a toolkit context.
// With `marks` (shape numbers in order), `index_at` gets, for each, the index the shape's triangles
// start at, so a stretch of shapes can be left out when the run is drawn.
std::optional<CanvasVertexRun> canvas_vertex_run_record(const CanvasPainter& painter, UiRect clip,
                                                        std::span<const std::size_t> marks = {},
                                                        std::vector<std::uint32_t>* index_at = nullptr);
// Appends the kept vertices to the draw list, as drawing the recorded shapes there would, moved by
// `offset` (the recorded shapes drawn that far away), less the indices of `skip`.
void canvas_vertex_run_replay(const CanvasVertexRun& run, ImDrawList* draw, UiVec2 offset = {},
                              std::span<const UiKeptVertices::Skip> skip = {});
// How far a run drawn while the page point at the canvas's corner was (`drawn_x`, `drawn_y`) moves for
// the view `map` at the same zoom; none when that is more than `within` either way.
std::optional<UiVec2> canvas_pan_offset(const CanvasMap& map, double drawn_x, double drawn_y, UiVec2 within);
// Where a run drawn for the view with the page point (`drawn_x`, `drawn_y`) at the canvas's corner and
// zoom `drawn_zoom` lies in the view `map`: scaled about the canvas's corner by the zoom's ratio and
// moved by the pan. None when the pan at the new zoom is more than `within` either way, or the ratio
// is past `reach` or its inverse (what was drawn at one zoom, strokes too, scales with it).
std::optional<UiKeptPlace> canvas_view_place(const CanvasMap& map, double drawn_x, double drawn_y, double drawn_zoom,
                                             UiVec2 within, double reach = 1);
// The same, or, on the window's GPU, a call to draw them, moved, from buffers uploaded once.
void canvas_vertex_run_replay(std::shared_ptr<const CanvasVertexRun> run, ImDrawList* draw, UiVec2 offset = {},
                              std::span<const UiKeptVertices::Skip> skip = {});
// The same, placed by `at`.
void canvas_vertex_run_replay(std::shared_ptr<const CanvasVertexRun> run, ImDrawList* draw, UiKeptPlace at,
                              std::span<const UiKeptVertices::Skip> skip = {});

}  // namespace zelto::shell
