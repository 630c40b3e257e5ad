// Kept vertices on the window's GPU: a vertex and index buffer pair per recording, drawn with the
// toolkit's OpenGL 3 renderer's program, moved through its projection.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "zelto/ui/host/kept_vertices.hpp"

namespace zelto {
namespace {

// Each recording's vertices are uploaded once under its serial and reused on later draws. The
// object owns the GL buffer names it holds, so copying is off: two copies would delete the same
// names.
class OpenGlKeptVertices final : public UiKeptVerticesGpu {
public:
    OpenGlKeptVertices() = default;
    OpenGlKeptVertices(const OpenGlKeptVertices&) = delete;
    OpenGlKeptVertices& operator=(const OpenGlKeptVertices&) = delete;
    // Deletes through GL, so the context that made the buffers must still be current here.
    ~OpenGlKeptVertices() override {
        for (const Buffers& b : copies_) release(b);
    }

    void draw(const UiKeptVertices& kept, UiKeptPlace at, std::span<const UiKeptVertices::Skip> skip,
              const ImDrawCmd& cmd) override {
        // ImGui gives null until a frame has been rendered; without its display rectangle the clip
        // can't be placed.
        const ImDrawData* data = ImGui::GetDrawData();
        if (!data) return;
        const ImVec2 off = data->DisplayPos, scale = data->FramebufferScale;
        const float fb_height = data->DisplaySize.y * scale.y;
        // Display units to framebuffer pixels: with DisplayPos.x 0 and scale 2, a clip from x 10
        // to 60 becomes 20 to 120.
        const ImVec2 lo((cmd.ClipRect.x - off.x) * scale.x, (cmd.ClipRect.y - off.y) * scale.y);
        const ImVec2 hi((cmd.ClipRect.z - off.x) * scale.x, (cmd.ClipRect.w - off.y) * scale.y);
        // An empty clip shows nothing, and GL refuses a scissor of negative size.
        if (hi.x <= lo.x || hi.y <= lo.y) return;
        GLint program = 0;
        // The renderer's program must already be bound by the caller; its locations are asked for
        // on every draw, and -1 for one of them ends the call before any state changes.
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        const auto prog = static_cast<GLuint>(program);
        const GLint pos = glGetAttribLocation(prog, "Position");
        const GLint uv = glGetAttribLocation(prog, "UV");
        const GLint colour = glGetAttribLocation(prog, "Color");
        const GLint projection = glGetUniformLocation(prog, "ProjMtx");
        if (pos < 0 || uv < 0 || colour < 0 || projection < 0) return;
        if (at.moves()) {
            // Placing every vertex at scale · p + (dx, dy) is the projection times that map: its x and y
            // columns scaled, its origin moved by the offset in clip space. The reset command after the
            // call sets the projection back.
            GLfloat m[16];
            glGetUniformfv(prog, projection, m);
            // The offset must go in before the scaling below, as it uses the unscaled columns.
            // With m[0] = 0.002, dx = 100 and scale 2, the origin moves by 0.2; after scaling it
            // would move by 0.4.
            m[12] += m[0] * at.dx + m[4] * at.dy;
            m[13] += m[1] * at.dx + m[5] * at.dy;
            for (int i : {0, 1, 4, 5}) m[i] *= at.scale;
            glUniformMatrix4fv(projection, 1, GL_FALSE, m);
        }
        const Buffers& b = buffers_of(kept);
        // GL counts the scissor from the bottom edge, the clip from the top: at height 1000, a
        // clip ending at y 300 starts at 700.
        glScissor(static_cast<GLint>(lo.x), static_cast<GLint>(fb_height - hi.y), static_cast<GLsizei>(hi.x - lo.x),
                  static_cast<GLsizei>(hi.y - lo.y));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(kept.texture)));
        // Needed even after buffers_of, which binds a pair only when it uploads it.
        glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
        // Indices are 16-bit and count from their part's first vertex, so the attribute pointers
        // act as the base vertex. They are set again only when the part changes; stretches of one
        // part share them.
        const UiKeptVertices::Part* bound = nullptr;
        ui_kept_vertices_stretches(kept, skip, [&](const UiKeptVertices::Part& part, std::uint32_t first, std::uint32_t n) {
            if (bound != &part) {
                bound = &part;
                // With a 20-byte ImDrawVert, a part whose first vertex is 1000 starts at byte
                // 20000.
                const std::uintptr_t first_byte = std::uintptr_t{part.first_vertex} * sizeof(ImDrawVert);
                glVertexAttribPointer(static_cast<GLuint>(pos), 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                      reinterpret_cast<const void*>(first_byte + IM_OFFSETOF(ImDrawVert, pos)));
                glVertexAttribPointer(static_cast<GLuint>(uv), 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                      reinterpret_cast<const void*>(first_byte + IM_OFFSETOF(ImDrawVert, uv)));
                glVertexAttribPointer(static_cast<GLuint>(colour), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                                      reinterpret_cast<const void*>(first_byte + IM_OFFSETOF(ImDrawVert, col)));
            }
            // GL wants the start in bytes: first = 300 with two-byte indices is byte 600.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(std::uintptr_t{first} * sizeof(ImDrawIdx)));
        });
    }

private:
    // The GPU's copies of the vertices drawn lately, by serial; the least recently drawn goes first.
    struct Buffers {
        std::uint64_t serial = 0;
        GLuint vertices = 0, indices = 0;
        // The value of clock_ at the last draw; the smallest marks the pair to drop.
        std::uint64_t used = 0;
    };
    static constexpr std::size_t kBuffersKept = 4;

    static void release(const Buffers& b) {
        glDeleteBuffers(1, &b.vertices);
        glDeleteBuffers(1, &b.indices);
    }

    // The serial alone decides a match, so changed vertices under an old serial would still draw
    // the old copy. The reference points into copies_ and holds only until the next call, which
    // may erase or reallocate.
    const Buffers& buffers_of(const UiKeptVertices& kept) {
        ++clock_;
        auto it = std::ranges::find(copies_, kept.serial, &Buffers::serial);
        if (it != copies_.end()) {
            it->used = clock_;
            return *it;
        }
        // Room is made before the new pair goes in, so the count stays at four or below. With used
        // values 5, 9, 7 and 8, the pair with 5 goes.
        if (copies_.size() >= kBuffersKept) {
            auto oldest = std::ranges::min_element(copies_, {}, &Buffers::used);
            release(*oldest);
            copies_.erase(oldest);
        }
        Buffers b{kept.serial, 0, 0, clock_};
        glGenBuffers(1, &b.vertices);
        glGenBuffers(1, &b.indices);
        glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kept.vertices.size() * sizeof(ImDrawVert)),
                     kept.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kept.indices.size() * sizeof(ImDrawIdx)),
                     kept.indices.data(), GL_STATIC_DRAW);
        copies_.push_back(b);
        return copies_.back();
    }

    std::vector<Buffers> copies_;
    std::uint64_t clock_ = 0;
};

}  // namespace

// Construction makes no GL call; the first buffers are made on the first draw that needs them.
std::unique_ptr<UiKeptVerticesGpu> ui_kept_vertices_opengl() { return std::make_unique<OpenGlKeptVertices>(); }

}  // namespace zelto
