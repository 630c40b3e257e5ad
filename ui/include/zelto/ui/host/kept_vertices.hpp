#pragma once
// Vertices made once and drawn again in later frames. On the window's GPU a frame hands them to the
// renderer, which draws them from buffers uploaded once; elsewhere (no renderer, tests) they are
// copied into the frame's draw list.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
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
    // Indices left out when the vertices are drawn: what they drew is drawn anew over them this frame.
    // Counted in `indices`, they may cross a part's end.
    struct Skip {
        std::uint32_t first_index = 0, indices = 0;
    };
    void* texture = nullptr;  // the font atlas the coordinates point into
    std::uint64_t serial = 0; // names the GPU's copy: every recording gets a new one
};

// Where kept vertices are drawn: each recorded point p at scale · p + (dx, dy).
struct UiKeptPlace {
    float dx = 0, dy = 0;
    float scale = 1;
    bool moves() const { return dx != 0 || dy != 0 || scale != 1; }
    friend bool operator==(const UiKeptPlace&, const UiKeptPlace&) = default;
};

// The GPU's side: it keeps a copy of each recording, made the first time it meets the recording's
// serial, and draws it where the renderer meets the call in a list, placed by `at` and clipped as that
// list command.
class UiKeptVerticesGpu {
public:
    virtual ~UiKeptVerticesGpu() = default;
    // `skip` is in order and its stretches don't overlap.
    virtual void draw(const UiKeptVertices& kept, UiKeptPlace at, std::span<const UiKeptVertices::Skip> skip,
                      const ImDrawCmd& cmd) = 0;
};

// The stretches of each part's indices drawn past what `skip` leaves out (in order, not overlapping):
// `f(part, first_index, indices)` for each.
template <class F>
void ui_kept_vertices_stretches(const UiKeptVertices& kept, std::span<const UiKeptVertices::Skip> skip, F&& f) {
    std::size_t s = 0;
    for (const UiKeptVertices::Part& part : kept.parts) {
        std::uint32_t at = part.first_index;
        const std::uint32_t end = part.first_index + part.indices;
        while (s < skip.size() && skip[s].first_index + skip[s].indices <= at) ++s;
        for (std::size_t k = s; k < skip.size() && skip[k].first_index < end; ++k) {
            if (skip[k].first_index > at) f(part, at, skip[k].first_index - at);
            at = std::max(at, skip[k].first_index + skip[k].indices);
        }
        if (at < end) f(part, at, end - at);
    }
}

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

// Draws the vertices into the list as if they were added there, placed by `at`. On the GPU the list
// gets a call to the renderer instead, and the vertices are held until the toolkit's next frame.
// `skip`: indices left out (in order, not overlapping).
void ui_kept_vertices_draw(ImDrawList* draw, std::shared_ptr<const UiKeptVertices> kept, UiKeptPlace at = {},
                           std::span<const UiKeptVertices::Skip> skip = {});
// Lets go of the vertices earlier frames of the current toolkit context handed the renderer: it has
// drawn them. A recording held nowhere else after this may be written over for a later one.
void ui_kept_vertices_let_go_of_drawn();
// Appends a copy of the vertices to the list, placed by `at`, less the indices of `skip`.
void ui_kept_vertices_copy(const UiKeptVertices& kept, ImDrawList* draw, UiKeptPlace at = {},
                           std::span<const UiKeptVertices::Skip> skip = {});

}  // namespace zelto
