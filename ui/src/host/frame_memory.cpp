#include "zelto/ui/host/frame_memory.hpp"

#include <imgui.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace zelto {
namespace {

std::atomic<std::uint64_t>& texture_changes() {
    static std::atomic<std::uint64_t> n{0};
    return n;
}

template <class T>
void frame_bytes_put(std::vector<std::uint8_t>& out, const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

void frame_bytes_put_span(std::vector<std::uint8_t>& out, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + bytes);
}

// The frame as bytes; false when a command can't be compared.
bool frame_bytes(const ImDrawData& data, std::vector<std::uint8_t>& out) {
    out.clear();
    frame_bytes_put(out, texture_changes().load());
    frame_bytes_put(out, data.DisplayPos);
    frame_bytes_put(out, data.DisplaySize);
    frame_bytes_put(out, data.FramebufferScale);
    frame_bytes_put(out, data.CmdListsCount);
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        frame_bytes_put(out, list.VtxBuffer.Size);
        frame_bytes_put_span(out, list.VtxBuffer.Data, std::size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        frame_bytes_put(out, list.IdxBuffer.Size);
        frame_bytes_put_span(out, list.IdxBuffer.Data, std::size_t(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        frame_bytes_put(out, list.CmdBuffer.Size);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // Field by field: the record's padding holds whatever was there.
            frame_bytes_put(out, cmd.ClipRect);
            frame_bytes_put(out, cmd.TextureId);
            frame_bytes_put(out, cmd.VtxOffset);
            frame_bytes_put(out, cmd.IdxOffset);
            frame_bytes_put(out, cmd.ElemCount);
            frame_bytes_put(out, reinterpret_cast<std::uintptr_t>(cmd.UserCallback));
            if (!cmd.UserCallback || cmd.UserCallback == ImDrawCallback_ResetRenderState) continue;
            if (ui_texture_callback_known(cmd)) {
                frame_bytes_put(out, reinterpret_cast<std::uintptr_t>(cmd.UserCallbackData));
                continue;
            }
            if (!ui_kept_vertices_describe(cmd, out)) return false;
        }
    }
    return true;
}

}  // namespace

bool ui_frame_same_as_last(UiFrameMemory& memory, const ImDrawData& data) {
    const bool comparable = frame_bytes(data, memory.next);
    const bool same = comparable && memory.valid && memory.next == memory.last;
    std::swap(memory.last, memory.next);
    memory.valid = comparable;
    return same;
}

std::uint64_t ui_texture_generation() { return texture_changes().load(); }
void ui_texture_changed() { texture_changes().fetch_add(1); }

}  // namespace zelto
