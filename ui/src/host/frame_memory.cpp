/*
 * Compares a frame's draw data with the previous frame's to find which part of the display has to
 * be drawn again. ui_frame_changed_box turns the vertices into one byte string and everything else
 * into another; when the others match, only triangles with differing vertices are boxed, and
 * otherwise the whole display is returned. The caller's UiFrameMemory carries both strings from
 * frame to frame, and ui_frame_clip_to can then narrow the commands to the box. The texture
 * counter is part of the compared bytes, so ui_texture_changed makes the next comparison yield the
 * whole display.
 */
#include "zelto/ui/host/frame_memory.hpp"

#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

namespace zelto {
namespace {

std::atomic<std::uint64_t>& texture_changes() {
    static std::atomic<std::uint64_t> n{0};
    return n;
}

// Copies the raw bytes of the value, so it suits only types without padding, whose stray bytes
// would make equal frames look different.
template <class T>
void frame_bytes_put(std::vector<std::uint8_t>& out, const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

void frame_bytes_put_span(std::vector<std::uint8_t>& out, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + bytes);
}

// The frame as bytes, its vertices apart; false when a command can't be compared.
bool frame_bytes(const ImDrawData& data, std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& vertices) {
    out.clear();
    vertices.clear();
    frame_bytes_put(out, texture_changes().load());
    frame_bytes_put(out, data.DisplayPos);
    frame_bytes_put(out, data.DisplaySize);
    frame_bytes_put(out, data.FramebufferScale);
    frame_bytes_put(out, data.CmdListsCount);
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        // The vertex count goes with the compared bytes although the vertices go elsewhere: equal
        // bytes then prove that both frames' vertex strings split into lists at the same places,
        // which frame_changed_triangles relies on.
        frame_bytes_put(out, list.VtxBuffer.Size);
        frame_bytes_put_span(vertices, list.VtxBuffer.Data, std::size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert));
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
                // The data pointer is compared as a value; what it points to is not looked at.
                frame_bytes_put(out, reinterpret_cast<std::uintptr_t>(cmd.UserCallbackData));
                continue;
            }
            // Any other callback has to be described into the bytes. If it can't be, the frame
            // counts as wholly changed, and so does the next one, which has nothing to be compared
            // with.
            if (!ui_kept_vertices_describe(cmd, out)) return false;
        }
    }
    return true;
}

// Starts inside out, so the first point sets all four edges. With no points added it stays inside
// out and is dropped by the emptiness test after clipping.
struct FrameBoxGrowth {
    UiRect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    void add(ImVec2 p) {
        box = UiRect{std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    }
};

// Rectangles that don't overlap give an inverted result, so callers test x1 <= x0 and y1 <= y0.
UiRect frame_box_meet(UiRect a, UiRect b) {
    return UiRect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool frame_vertex_same(const std::uint8_t* was, const ImDrawVert& now) { return std::memcmp(was, &now, sizeof now) == 0; }

ImVec2 frame_vertex_pos(const std::uint8_t* was) {
    ImDrawVert v;
    std::memcpy(&v, was, sizeof v);
    return v.pos;
}

// The boxes of the triangles whose vertices differ from `old` (the last frame's, list by list as `data` holds
// them), each where it was and where it is, cut to its command's clip.
UiRect frame_changed_triangles(const ImDrawData& data, const std::vector<std::uint8_t>& old) {
    UiRect changed{0, 0, 0, 0};
    bool any = false;
    std::size_t first = 0;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        // The old vertices lie end to end, so a list's own start after all vertices of the lists
        // before it. Valid only when list count and sizes equal the last frame's, which the caller
        // has established by comparing the other bytes.
        const std::uint8_t* was = old.data() + first * sizeof(ImDrawVert);
        first += std::size_t(list.VtxBuffer.Size);
        if (std::memcmp(was, list.VtxBuffer.Data, std::size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert)) == 0) continue;
        const ImDrawVert* now = list.VtxBuffer.Data;
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // What identifies a callback was already compared with the other bytes, and it has no
            // triangles in this list to box.
            if (cmd.UserCallback) continue;
            FrameBoxGrowth grown;
            for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
                const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset + t;
                const unsigned a = idx[0] + cmd.VtxOffset, b = idx[1] + cmd.VtxOffset, c = idx[2] + cmd.VtxOffset;
                const auto old_at = [was](unsigned v) { return was + std::size_t(v) * sizeof(ImDrawVert); };
                if (frame_vertex_same(old_at(a), now[a]) && frame_vertex_same(old_at(b), now[b]) &&
                    frame_vertex_same(old_at(c), now[c]))
                    continue;
                // Both positions count, so the place a triangle left is redrawn too: one that
                // moved from x 10..20 to 30..40 gives 10..40.
                for (const unsigned v : {a, b, c}) {
                    grown.add(frame_vertex_pos(old_at(v)));
                    grown.add(now[v].pos);
                }
            }
            const UiRect box = frame_box_meet(grown.box, UiRect{cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w});
            if (box.x1 <= box.x0 || box.y1 <= box.y0) continue;
            changed = any ? UiRect{std::min(changed.x0, box.x0), std::min(changed.y0, box.y0), std::max(changed.x1, box.x1),
                                   std::max(changed.y1, box.y1)}
                          : box;
            any = true;
        }
    }
    return changed;
}

// The box grown to whole framebuffer pixels (a triangle's edge lights the pixels it touches), inside the display.
UiRect frame_box_to_pixels(const ImDrawData& data, UiRect box) {
    const ImVec2 o = data.DisplayPos, s = data.FramebufferScale;
    // A scale of zero or less counts as 1, which keeps the divisions below defined.
    const float sx = s.x > 0 ? s.x : 1, sy = s.y > 0 ? s.y : 1;
    // One more pixel is added on each side after rounding outwards. With the origin at 0 and scale
    // 2, x 10.3..20.2 is 20.6..40.4 in pixels, becomes 19..42, and goes back as 9.5..21.
    const UiRect px{std::floor((box.x0 - o.x) * sx) - 1, std::floor((box.y0 - o.y) * sy) - 1, std::ceil((box.x1 - o.x) * sx) + 1,
                    std::ceil((box.y1 - o.y) * sy) + 1};
    const UiRect in{o.x + px.x0 / sx, o.y + px.y0 / sy, o.x + px.x1 / sx, o.y + px.y1 / sy};
    return frame_box_meet(in, UiRect{o.x, o.y, o.x + data.DisplaySize.x, o.y + data.DisplaySize.y});
}

}  // namespace

std::optional<UiRect> ui_frame_changed_box(UiFrameMemory& memory, const ImDrawData& data) {
    const bool comparable = frame_bytes(data, memory.next, memory.next_vertices);
    const UiRect whole{data.DisplayPos.x, data.DisplayPos.y, data.DisplayPos.x + data.DisplaySize.x,
                       data.DisplayPos.y + data.DisplaySize.y};
    // The whole display is the answer unless the comparison proves less; nullopt means that
    // nothing visible changed.
    std::optional<UiRect> changed = whole;
    if (comparable && memory.valid && memory.next == memory.last) {
        if (memory.next_vertices == memory.last_vertices) changed = std::nullopt;
        else if (const UiRect box = frame_changed_triangles(data, memory.last_vertices); box.x1 > box.x0 && box.y1 > box.y0)
            changed = frame_box_to_pixels(data, box);
        else changed = std::nullopt;  // what changed is clipped away: the same pixels
    }
    // Swapping makes this frame the last one and leaves the older buffers to be refilled without a
    // new allocation. An incomparable frame is swapped in half written, but valid is then false,
    // so it is never compared against.
    std::swap(memory.last, memory.next);
    std::swap(memory.last_vertices, memory.next_vertices);
    memory.valid = comparable;
    return changed;
}

// Call this after ui_frame_changed_box: the clip rectangles are among the compared bytes, and
// narrowed ones would be taken for a change. A command outside the box ends with an inverted clip,
// which draws nothing.
void ui_frame_clip_to(ImDrawData& data, UiRect box) {
    for (int l = 0; l < data.CmdListsCount; ++l)
        for (ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer) {
            ImVec4& c = cmd.ClipRect;
            c = ImVec4(std::max(c.x, box.x0), std::max(c.y, box.y0), std::min(c.z, box.x1), std::min(c.w, box.y1));
        }
}

std::uint64_t ui_texture_generation() { return texture_changes().load(); }
void ui_texture_changed() { texture_changes().fetch_add(1); }

}  // namespace zelto
