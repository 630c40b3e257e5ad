/*
 * Draws vertices built earlier into an ImGui draw list in one of two ways. With a GPU drawer set
 * and a toolkit context current, it records a callback command pointing to a Call, which is held
 * until that context's next frame; otherwise it copies vertices and indices into the list. The
 * drawer and the held calls are statics without a lock, so their users must not run at the same
 * time.
 */
#include "zelto/ui/host/kept_vertices.hpp"

#include "zelto/ui/host/frame_memory.hpp"

#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace zelto {
namespace {

// Vertices are copied as raw bytes further down. Only the size is checked here, so the field order
// of the two types has to be kept equal by hand.
static_assert(sizeof(UiKeptVertices::Vertex) == sizeof(ImDrawVert));
static_assert(sizeof(ImDrawIdx) == sizeof(std::uint16_t));

std::unique_ptr<UiKeptVerticesGpu>& gpu() {
    static std::unique_ptr<UiKeptVerticesGpu> g;
    return g;
}

// One call in a list: what to draw and where.
struct Call {
    // Sharing ownership keeps the vertices alive until the renderer runs, even if the caller lets
    // go of them right after drawing.
    std::shared_ptr<const UiKeptVertices> kept;
    UiKeptPlace at;
    std::vector<UiKeptVertices::Skip> skip;
};

// What a frame's draw lists point to, per toolkit context: kept until that context's next frame, when
// the renderer has drawn them.
struct Held {
    const ImGuiContext* context = nullptr;
    int frame = 0;
    // Draw commands store the address of a Call, so each has its own allocation and stays put when
    // the vector grows.
    std::vector<std::unique_ptr<Call>> calls;
};
std::vector<Held>& held() {
    static std::vector<Held> h;
    return h;
}

// The current context's calls, those of earlier frames let go; none when it has none and `add` is false.
Held* held_now(bool add) {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    // Needs a current context, which both routes here test for first.
    const int frame = ImGui::GetFrameCount();
    auto& all = held();
    auto it = std::ranges::find(all, context, &Held::context);
    if (it == all.end()) {
        if (!add) return nullptr;
        it = all.insert(all.end(), Held{context, frame, {}});
    }
    if (it->frame != frame) {
        it->calls.clear();
        it->frame = frame;
    }
    return &*it;
}

const Call* hold(Call call) {
    Held& now = *held_now(true);
    now.calls.push_back(std::make_unique<Call>(std::move(call)));
    return now.calls.back().get();
}

// Called by the renderer where the vertices belong in the list; its state is put back by the reset
// command that follows.
void draw_on_gpu(const ImDrawList*, const ImDrawCmd* cmd) {
    const auto* call = static_cast<const Call*>(cmd->UserCallbackData);
    if (call && call->kept && gpu()) gpu()->draw(*call->kept, call->at, call->skip, *cmd);
}

}  // namespace

// Counting starts at 1, which leaves 0 for "no vertices" in ui_kept_vertices_describe.
std::uint64_t ui_kept_vertices_serial() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

void ui_kept_vertices_on_gpu(std::unique_ptr<UiKeptVerticesGpu> on) {
    gpu().reset();
    // Frees calls that recorded draw lists still point to, so switch only after those lists have
    // been rendered.
    held().clear();
    gpu() = std::move(on);
}
void ui_kept_vertices_on_gpu(bool on) { ui_kept_vertices_on_gpu(on ? ui_kept_vertices_opengl() : nullptr); }
bool ui_kept_vertices_on_gpu() { return gpu() != nullptr; }

void ui_kept_vertices_draw(ImDrawList* draw, std::shared_ptr<const UiKeptVertices> kept, UiKeptPlace at,
                           std::span<const UiKeptVertices::Skip> skip) {
    if (!draw || !kept || kept->parts.empty()) return;
    if (!gpu() || !ImGui::GetCurrentContext()) return ui_kept_vertices_copy(*kept, draw, at, skip);
    Call call{std::move(kept), at, {skip.begin(), skip.end()}};
    draw->AddCallback(draw_on_gpu, const_cast<Call*>(hold(std::move(call))));
    draw->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

bool ui_kept_vertices_describe(const ImDrawCmd& cmd, std::vector<std::uint8_t>& out) {
    if (cmd.UserCallback != draw_on_gpu) return false;
    const auto* call = static_cast<const Call*>(cmd.UserCallbackData);
    auto put = [&out](const auto& v) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        out.insert(out.end(), p, p + sizeof v);
    };
    // The serial stands for the vertices themselves, so changed contents need a new serial to be
    // described differently. Fields are written one by one to keep struct padding out of the
    // bytes.
    put(call && call->kept ? call->kept->serial : 0);
    if (!call) return true;
    put(call->at.dx);
    put(call->at.dy);
    put(call->at.scale);
    put(call->skip.size());
    for (const UiKeptVertices::Skip& s : call->skip) {
        put(s.first_index);
        put(s.indices);
    }
    return true;
}

void ui_kept_vertices_let_go_of_drawn() {
    // Called for its side effect of clearing calls from earlier frames; false avoids adding an
    // entry for a context that drew nothing.
    if (ImGui::GetCurrentContext()) held_now(false);
}

void ui_kept_vertices_copy(const UiKeptVertices& kept, ImDrawList* draw, UiKeptPlace at,
                           std::span<const UiKeptVertices::Skip> skip) {
    if (!draw || kept.parts.empty()) return;
    const bool other_texture = draw->_CmdHeader.TextureId != kept.texture;
    if (other_texture) draw->PushTextureID(kept.texture);
    // Each part's vertices whole, with the indices of its stretches that are drawn.
    std::vector<std::uint32_t> drawn(kept.parts.size(), 0);
    // PrimReserve wants a part's full index count up front, so a first pass adds it up: stretches
    // of 30 and 12 reserve 42.
    ui_kept_vertices_stretches(kept, skip, [&](const UiKeptVertices::Part& part, std::uint32_t, std::uint32_t n) {
        drawn[static_cast<std::size_t>(&part - kept.parts.data())] += n;
    });
    const UiKeptVertices::Part* current = nullptr;
    ImDrawIdx base = 0;
    ui_kept_vertices_stretches(kept, skip, [&](const UiKeptVertices::Part& part, std::uint32_t first, std::uint32_t n) {
        // Stretches of one part must come one after another, or its vertices would be copied
        // again.
        if (current != &part) {
            current = &part;
            draw->PrimReserve(static_cast<int>(drawn[static_cast<std::size_t>(&part - kept.parts.data())]),
                              static_cast<int>(part.vertices));
            // Read after PrimReserve, which may start a new vertex offset and set the current
            // index back to 0.
            base = static_cast<ImDrawIdx>(draw->_VtxCurrentIdx);
            std::memcpy(static_cast<void*>(draw->_VtxWritePtr), kept.vertices.data() + part.first_vertex,
                        part.vertices * sizeof(ImDrawVert));
            if (at.moves())
                for (std::uint32_t i = 0; i < part.vertices; ++i) {
                    ImVec2& p = draw->_VtxWritePtr[i].pos;
                    // Scales first, then shifts: x 5 at scale 2 and dx 10 lands on 20.
                    p = ImVec2(at.scale * p.x + at.dx, at.scale * p.y + at.dy);
                }
            draw->_VtxWritePtr += part.vertices;
            draw->_VtxCurrentIdx += part.vertices;
        }
        const std::uint16_t* from = kept.indices.data() + first;
        ImDrawIdx* to = draw->_IdxWritePtr;
        // Stored indices count from the part's first vertex: index 3 with base 100 becomes 103.
        for (std::uint32_t i = 0; i < n; ++i) to[i] = static_cast<ImDrawIdx>(from[i] + base);
        draw->_IdxWritePtr += n;
    });
    if (other_texture) draw->PopTextureID();
}

}  // namespace zelto
