#pragma once
// Vertices the toolkit made for a list of canvas shapes, kept so a frame that draws the same shapes
// again copies them instead of laying out and tessellating every text and shape anew.
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/ui/host/context.hpp"

struct ImDrawList;

namespace zelto::shell {

class CanvasPainter;

struct CanvasVertexRun {
    struct Vertex {
        float x, y, u, v;
        std::uint32_t colour;
    };
    // A stretch of vertices with indices counted from its first: each fits the toolkit's 16-bit indices.
    struct Part {
        std::uint32_t first_vertex = 0, vertices = 0, first_index = 0, indices = 0;
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<Part> parts;
    void* texture = nullptr;  // the font atlas the coordinates point into
};

// What the painter's shapes make in a draw list clipped to `clip`; none without a toolkit context.
std::optional<CanvasVertexRun> canvas_vertex_run_record(const CanvasPainter& painter, UiRect clip);
// Appends the kept vertices to the draw list, as drawing the recorded shapes there would, moved by
// `offset` (the recorded shapes drawn that far away).
void canvas_vertex_run_replay(const CanvasVertexRun& run, ImDrawList* draw, UiVec2 offset = {});

}  // namespace zelto::shell
