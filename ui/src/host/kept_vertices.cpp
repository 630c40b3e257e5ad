// Draws geometry that stays the same over many frames without copying it into the draw list each
// time. With the GPU path on, ui_kept_vertices_draw adds a callback to the list and holds the
// shared vertices; when the renderer reaches it, draw_on_gpu draws from cached GL buffers,
// uploading them first if needed. With the path off, ui_kept_vertices_copy appends the geometry to
// the list as ordinary primitives. The held vertices and the buffer cache are shared by the whole
// process without a lock.
#define GL_GLEXT_PROTOTYPES 1
#include "zelto/ui/host/kept_vertices.hpp"

#include <SDL_opengl.h>
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace zelto {
namespace {

// Vertices are copied and uploaded as if they were ImDrawVert, so the field order has to match as
// well as the size.
static_assert(sizeof(UiKeptVertices::Vertex) == sizeof(ImDrawVert));
// draw_on_gpu passes GL_UNSIGNED_SHORT, so wider toolkit indices would be misread.
static_assert(sizeof(ImDrawIdx) == sizeof(std::uint16_t));

bool gpu = false;

// What a frame's draw lists point to, per toolkit context: kept until that context's next frame, when
// the renderer has drawn them.
struct Held {
    const ImGuiContext* context = nullptr;
    int frame = 0;
    std::vector<std::shared_ptr<const UiKeptVertices>> kept;
};
std::vector<Held>& held() {
    static std::vector<Held> h;
    return h;
}

void hold(std::shared_ptr<const UiKeptVertices> kept) {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    const int frame = ImGui::GetFrameCount();
    auto& all = held();
    auto it = std::ranges::find(all, context, &Held::context);
    if (it == all.end()) it = all.insert(all.end(), Held{context, frame, {}});
    // The first hold of a new frame lets go of the earlier frame's vertices; further ones in the
    // same frame add to the list. A context that stops drawing kept vertices keeps its last ones
    // until the GPU path is turned off.
    if (it->frame != frame) {
        it->kept.clear();
        it->frame = frame;
    }
    it->kept.push_back(std::move(kept));
}

// The GPU's copies of the vertices drawn lately, by serial; the least recently drawn goes first.
struct Buffers {
    std::uint64_t serial = 0;
    GLuint vertices = 0, indices = 0;
    std::uint64_t used = 0;
};
constexpr std::size_t kBuffersKept = 4;
std::vector<Buffers>& gpu_copies() {
    static std::vector<Buffers> all;
    return all;
}

// The reference is good only until the next call, which may erase from the vector or make it grow.
const Buffers& buffers_of(const UiKeptVertices& kept) {
    std::vector<Buffers>& all = gpu_copies();
    // Counts lookups, not time; a higher value means drawn more recently.
    static std::uint64_t clock = 0;
    ++clock;
    auto it = std::ranges::find(all, kept.serial, &Buffers::serial);
    if (it != all.end()) {
        it->used = clock;
        return *it;
    }
    // Makes room before adding, so at most four copies exist. After serials 1, 2, 3, 4 and 1
    // again, serial 5 pushes out 2, whose last use is now the oldest.
    if (all.size() >= kBuffersKept) {
        auto oldest = std::ranges::min_element(all, {}, &Buffers::used);
        glDeleteBuffers(1, &oldest->vertices);
        glDeleteBuffers(1, &oldest->indices);
        all.erase(oldest);
    }
    Buffers b{kept.serial, 0, 0, clock};
    glGenBuffers(1, &b.vertices);
    glGenBuffers(1, &b.indices);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kept.vertices.size() * sizeof(ImDrawVert)),
                 kept.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kept.indices.size() * sizeof(ImDrawIdx)),
                 kept.indices.data(), GL_STATIC_DRAW);
    all.push_back(b);
    return all.back();
}

// Called by the renderer where the vertices belong in the list: draws them from the kept buffers with
// the renderer's program, clipped as the list's command. The renderer's state is put back by the
// reset command that follows.
void draw_on_gpu(const ImDrawList*, const ImDrawCmd* cmd) {
    const auto* kept = static_cast<const UiKeptVertices*>(cmd->UserCallbackData);
    const ImDrawData* data = ImGui::GetDrawData();
    if (!kept || !data) return;
    const ImVec2 off = data->DisplayPos, scale = data->FramebufferScale;
    const float fb_height = data->DisplaySize.y * scale.y;
    const ImVec2 lo((cmd->ClipRect.x - off.x) * scale.x, (cmd->ClipRect.y - off.y) * scale.y);
    const ImVec2 hi((cmd->ClipRect.z - off.x) * scale.x, (cmd->ClipRect.w - off.y) * scale.y);
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    GLint program = 0;
    // The callback isn't given the renderer's program, so it takes the one in use and finds the
    // attributes by name. A program lacking any of them draws nothing here.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLint pos = glGetAttribLocation(static_cast<GLuint>(program), "Position");
    const GLint uv = glGetAttribLocation(static_cast<GLuint>(program), "UV");
    const GLint colour = glGetAttribLocation(static_cast<GLuint>(program), "Color");
    if (pos < 0 || uv < 0 || colour < 0) return;
    const Buffers& b = buffers_of(*kept);
    // GL measures the scissor from the bottom: in a framebuffer 600 high, a clip from y 100 to 250
    // starts at 350 and is 150 high.
    glScissor(static_cast<GLint>(lo.x), static_cast<GLint>(fb_height - hi.y), static_cast<GLsizei>(hi.x - lo.x),
              static_cast<GLsizei>(hi.y - lo.y));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(kept->texture)));
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    for (const UiKeptVertices::Part& part : kept->parts) {
        // Each part's indices count from its own first vertex, so the attribute pointers are moved
        // for every part. This lets the whole hold more vertices than 16-bit indices can reach.
        // The pointers refer to the array buffer bound above.
        const std::uintptr_t at = std::uintptr_t{part.first_vertex} * sizeof(ImDrawVert);
        glVertexAttribPointer(static_cast<GLuint>(pos), 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<const void*>(at + IM_OFFSETOF(ImDrawVert, pos)));
        glVertexAttribPointer(static_cast<GLuint>(uv), 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<const void*>(at + IM_OFFSETOF(ImDrawVert, uv)));
        glVertexAttribPointer(static_cast<GLuint>(colour), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                              reinterpret_cast<const void*>(at + IM_OFFSETOF(ImDrawVert, col)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.indices), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(std::uintptr_t{part.first_index} * sizeof(ImDrawIdx)));
    }
}

}  // namespace

// The first serial is 1, and the atomic counter keeps serials distinct across threads. The buffer
// cache knows geometry by serial alone, so changed vertices need a new one.
std::uint64_t ui_kept_vertices_serial() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

// Turning the path off deletes GL buffers, so the context must still be current. It also lets go
// of the held vertices, so it must not come between ui_kept_vertices_draw and the rendering of
// that list, whose callbacks hold bare pointers to them.
void ui_kept_vertices_on_gpu(bool on) {
    gpu = on;
    if (on) return;
    for (const Buffers& b : gpu_copies()) {
        glDeleteBuffers(1, &b.vertices);
        glDeleteBuffers(1, &b.indices);
    }
    gpu_copies().clear();
    held().clear();
}
bool ui_kept_vertices_on_gpu() { return gpu; }

void ui_kept_vertices_draw(ImDrawList* draw, std::shared_ptr<const UiKeptVertices> kept) {
    if (!draw || !kept || kept->parts.empty()) return;
    if (!gpu || !ImGui::GetCurrentContext()) return ui_kept_vertices_copy(*kept, draw);
    // The list stores only a bare pointer, taken before hold takes over the shared one that keeps
    // it alive until rendering.
    draw->AddCallback(draw_on_gpu, const_cast<UiKeptVertices*>(kept.get()));
    draw->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    hold(std::move(kept));
}

void ui_kept_vertices_copy(const UiKeptVertices& kept, ImDrawList* draw, float dx, float dy) {
    if (!draw || kept.parts.empty()) return;
    const bool other_texture = draw->_CmdHeader.TextureId != kept.texture;
    if (other_texture) draw->PushTextureID(kept.texture);
    for (const UiKeptVertices::Part& part : kept.parts) {
        draw->PrimReserve(static_cast<int>(part.indices), static_cast<int>(part.vertices));
        // Read after PrimReserve, which may start a new vertex offset and reset the current index
        // when 16-bit indices would run out.
        const auto base = static_cast<ImDrawIdx>(draw->_VtxCurrentIdx);
        std::memcpy(static_cast<void*>(draw->_VtxWritePtr), kept.vertices.data() + part.first_vertex,
                    part.vertices * sizeof(ImDrawVert));
        if (dx != 0 || dy != 0)
            for (std::uint32_t i = 0; i < part.vertices; ++i) {
                draw->_VtxWritePtr[i].pos.x += dx;
                draw->_VtxWritePtr[i].pos.y += dy;
            }
        const std::uint16_t* from = kept.indices.data() + part.first_index;
        ImDrawIdx* to = draw->_IdxWritePtr;
        // Moves the part's indices to where its vertices landed: with base 40, indices 0, 1, 2
        // become 40, 41, 42.
        for (std::uint32_t i = 0; i < part.indices; ++i) to[i] = static_cast<ImDrawIdx>(from[i] + base);
        // PrimReserve makes room but doesn't advance these; without the steps the next primitive
        // would overwrite this part.
        draw->_VtxWritePtr += part.vertices;
        draw->_IdxWritePtr += part.indices;
        draw->_VtxCurrentIdx += part.vertices;
    }
    if (other_texture) draw->PopTextureID();
}

}  // namespace zelto
