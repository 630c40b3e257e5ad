#pragma once
// Vertices made once and drawn again in later frames. On the window's GPU a frame hands them to the
// renderer, which draws them from buffers uploaded once; elsewhere (no renderer, tests) they are
// copied into the frame's draw list.
#include <cstdint>
#include <memory>
#include <vector>

struct ImDrawList;
struct ImDrawCmd;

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

// The GPU's side: it keeps a copy of each recording, made the first time it meets the recording's
// serial, and draws it where the renderer meets the call in a list, moved by (dx, dy) and clipped as
// that list command.
class UiKeptVerticesGpu {
public:
    virtual ~UiKeptVerticesGpu() = default;
    virtual void draw(const UiKeptVertices& kept, float dx, float dy, const ImDrawCmd& cmd) = 0;
};

// A serial no recording had before.
std::uint64_t ui_kept_vertices_serial();

// Kept vertices go to `gpu` from now on; none: they are copied into the lists. The one replaced is
// destroyed first, so the window's frees its buffers while its OpenGL context is still current.
void ui_kept_vertices_on_gpu(std::unique_ptr<UiKeptVerticesGpu> gpu);
// The GPU side of the toolkit's OpenGL 3 renderer; it needs that renderer's program bound when it draws.
std::unique_ptr<UiKeptVerticesGpu> ui_kept_vertices_opengl();
// That one (true) or none (false).
void ui_kept_vertices_on_gpu(bool on);
bool ui_kept_vertices_on_gpu();

// Draws the vertices into the list as if they were added there, moved by (dx, dy). On the GPU the list
// gets a call to the renderer instead, and the vertices are held until the toolkit's next frame.
void ui_kept_vertices_draw(ImDrawList* draw, std::shared_ptr<const UiKeptVertices> kept, float dx = 0, float dy = 0);
// Appends a copy of the vertices to the list, moved by (dx, dy).
void ui_kept_vertices_copy(const UiKeptVertices& kept, ImDrawList* draw, float dx = 0, float dy = 0);

}  // namespace zelto
