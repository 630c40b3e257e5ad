#pragma once
// Vertices made once and drawn again in later frames. On the window's GPU a frame hands them to the
// renderer, which draws them from buffers uploaded once; elsewhere (no renderer, tests) they are
// copied into the frame's draw list.
#include <cstdint>
#include <memory>
#include <vector>

struct ImDrawList;

namespace zelto {

struct UiKeptVertices {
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
    std::uint64_t serial = 0; // names the GPU's copy: every recording gets a new one
};

// A serial no recording had before.
std::uint64_t ui_kept_vertices_serial();

// On once the toolkit's OpenGL 3 renderer draws the frames; turned off, with the OpenGL context still
// current, it frees the GPU's copies.
void ui_kept_vertices_on_gpu(bool on);
bool ui_kept_vertices_on_gpu();

// Draws the vertices into the list as if they were added there. On the GPU the list gets a call to the
// renderer instead, and the vertices are held until the toolkit's next frame.
void ui_kept_vertices_draw(ImDrawList* draw, std::shared_ptr<const UiKeptVertices> kept);
// Appends a copy of the vertices to the list, moved by (dx, dy).
void ui_kept_vertices_copy(const UiKeptVertices& kept, ImDrawList* draw, float dx = 0, float dy = 0);

}  // namespace zelto
