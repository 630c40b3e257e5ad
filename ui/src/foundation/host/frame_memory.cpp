/*
 * Finds which part of the display differs from the frame remembered before, so that only that part
 * need be drawn. Each frame is flattened into bytes, vertices and list shapes. If the head of the
 * record matches, the lists are compared triangle by triangle, and the boxes of those that differ
 * are joined, clipped and grown to whole pixels. The new record then replaces the old one.
 * ui_frame_clip_to can afterwards narrow the draw commands to the box. A texture counter in the
 * head forces a full redraw when a texture's content changes.
 */
#include "zelto/ui/host/frame_memory.hpp"

#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace zelto {
namespace {

// Made at first use, so it is ready even for a call during static initialisation, and atomic so
// that threads may count at once.
std::atomic<std::uint64_t>& texture_changes() {
    static std::atomic<std::uint64_t> n{0};
    return n;
}

// Copies the value's raw bytes, so it must be given plain values without padding, whose stray
// content would make equal frames look different.
template <class T>
void frame_bytes_put(std::vector<std::uint8_t>& out, const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

void frame_bytes_put_span(std::vector<std::uint8_t>& out, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + bytes);
}

// The texture id's type may be a pointer or an integer of another size. Copying its bytes over a
// zeroed word works for either and leaves no undefined bytes when it is narrower.
std::uintptr_t frame_texture_word(ImTextureID t) {
    std::uintptr_t w = 0;
    std::memcpy(&w, &t, std::min(sizeof w, sizeof t));
    return w;
}

// What comes before the lists in the frame's record: the texture generation and the display.
constexpr std::size_t kFrameHeadBytes = sizeof(std::uint64_t) + 3 * sizeof(ImVec2) + sizeof(int);

// The frame as bytes, its vertices and its lists' shapes apart; false when a command can't be compared.
bool frame_bytes(const ImDrawData& data, std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& vertices,
                 UiFrameShape& shape) {
    // Clearing keeps the vectors' storage, so frames of a similar size don't allocate anew.
    out.clear();
    vertices.clear();
    shape.cmds.clear();
    shape.indices.clear();
    shape.lists.clear();
    // These first five values are the head that kFrameHeadBytes measures: 8 bytes for the
    // generation, 24 for three vectors and 4 for the list count, 36 where int has 4 bytes. A value
    // added or moved here must be matched there, or the head comparison covers the wrong bytes.
    frame_bytes_put(out, texture_changes().load());
    frame_bytes_put(out, data.DisplayPos);
    frame_bytes_put(out, data.DisplaySize);
    frame_bytes_put(out, data.FramebufferScale);
    frame_bytes_put(out, data.CmdListsCount);
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        shape.lists.push_back(UiFrameShape::List{std::uint32_t(list.VtxBuffer.Size), std::uint32_t(list.IdxBuffer.Size),
                                                 std::uint32_t(list.CmdBuffer.Size)});
        frame_bytes_put(out, list.VtxBuffer.Size);
        // Vertices are kept apart from the rest, so that moved triangles can be looked up by index
        // later.
        frame_bytes_put_span(vertices, list.VtxBuffer.Data, std::size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        frame_bytes_put(out, list.IdxBuffer.Size);
        frame_bytes_put_span(out, list.IdxBuffer.Data, std::size_t(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        // Each index is widened to 32 bits here, so later comparisons don't depend on the size of
        // ImDrawIdx.
        shape.indices.insert(shape.indices.end(), list.IdxBuffer.begin(), list.IdxBuffer.end());
        frame_bytes_put(out, list.CmdBuffer.Size);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // Field by field: the record's padding holds whatever was there.
            frame_bytes_put(out, cmd.ClipRect);
            frame_bytes_put(out, cmd.TextureId);
            frame_bytes_put(out, cmd.VtxOffset);
            frame_bytes_put(out, cmd.IdxOffset);
            frame_bytes_put(out, cmd.ElemCount);
            // Marks where the callback's description starts in `out`. An offset is kept because
            // the vector may move as it grows.
            const auto said_from = std::uint32_t(out.size());
            frame_bytes_put(out, reinterpret_cast<std::uintptr_t>(cmd.UserCallback));
            // ImGui's reset value is a marker and not a function to call, so there is no data
            // behind it to compare.
            if (cmd.UserCallback && cmd.UserCallback != ImDrawCallback_ResetRenderState) {
                // A known texture callback is told apart by its data pointer. Another callback
                // must describe what it draws; if it can't, the record is left half filled and the
                // caller marks it as not valid.
                if (ui_texture_callback_known(cmd)) frame_bytes_put(out, reinterpret_cast<std::uintptr_t>(cmd.UserCallbackData));
                else if (!ui_kept_vertices_describe(cmd, out)) return false;
            }
            shape.cmds.push_back(UiFrameShape::Cmd{{cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w},
                                                   frame_texture_word(cmd.TextureId),
                                                   reinterpret_cast<std::uintptr_t>(cmd.UserCallback),
                                                   cmd.VtxOffset,
                                                   cmd.IdxOffset,
                                                   cmd.ElemCount,
                                                   said_from,
                                                   std::uint32_t(out.size())});
        }
    }
    return true;
}

struct FrameBoxGrowth {
    // Starts inside out, so the first point added sets all four sides.
    UiRect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    void add(ImVec2 p) {
        box = UiRect{std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    }
};

// Boxes that don't overlap give a result whose end lies before its start; add_triangle tests for
// that.
UiRect frame_box_meet(UiRect a, UiRect b) {
    return UiRect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Copied out, since a byte buffer can't properly be read through an ImDrawVert pointer.
ImVec2 frame_vertex_pos(const std::uint8_t* at) {
    ImDrawVert v;
    std::memcpy(&v, at, sizeof v);
    return v.pos;
}

// One frame as remembered, and where one of its lists starts in it.
struct FrameSide {
    // References only: the memory's buffers must not be swapped or refilled while a side is in
    // use.
    const UiFrameShape& shape;
    const std::vector<std::uint8_t>& bytes;
    const std::vector<std::uint8_t>& vertices;
};
// All lists of a frame lie end to end in the shared buffers. After a list of 4 vertices, 6 indices
// and 1 command, the next starts at vertex 4, index 6 and command 1.
struct FrameListAt {
    std::size_t vertex = 0, index = 0, cmd = 0;
    void pass(const UiFrameShape::List& l) {
        vertex += l.vertices;
        index += l.indices;
        cmd += l.cmds;
    }
};

// The union of the boxes of triangles that differ, each cut to its command's clip.
struct FrameChange {
    UiRect box{0, 0, 0, 0};
    bool any = false;
    // For a moved triangle the old and new corners come in together, so the box covers both the
    // place it left and the place it now takes.
    void add_triangle(const UiFrameShape::Cmd& cmd, std::initializer_list<const std::uint8_t*> corners) {
        FrameBoxGrowth grown;
        for (const std::uint8_t* v : corners) grown.add(frame_vertex_pos(v));
        const UiRect b = frame_box_meet(grown.box, UiRect{cmd.clip[0], cmd.clip[1], cmd.clip[2], cmd.clip[3]});
        // What is clipped away entirely lights no pixel and leaves `any` as it was.
        if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
        box = any ? UiRect{std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1), std::max(box.y1, b.y1)} : b;
        any = true;
    }
};

// The compared range begins with the callback's address, so equal bytes mean the same function
// with the same description.
bool frame_said_same(const FrameSide& a, const UiFrameShape::Cmd& ca, const FrameSide& b, const UiFrameShape::Cmd& cb) {
    return ca.said_to - ca.said_from == cb.said_to - cb.said_from &&
           std::memcmp(a.bytes.data() + ca.said_from, b.bytes.data() + cb.said_from, ca.said_to - ca.said_from) == 0;
}
// The clip is compared bit by bit, so 0 and -0 count as different; that costs some extra drawing
// but misses no change.
bool frame_clip_texture_same(const UiFrameShape::Cmd& a, const UiFrameShape::Cmd& b) {
    return std::memcmp(a.clip, b.clip, sizeof a.clip) == 0 && a.texture == b.texture && a.callback == b.callback;
}

// A list drawn by the same commands over the same indices: the triangles whose vertices changed.
bool frame_list_same_shape(const FrameSide& was, FrameListAt wa, const FrameSide& now, FrameListAt na, const UiFrameShape::List& l) {
    // One `l` measures both sides, because the caller has checked that their vertex, index and
    // command counts agree.
    if (std::memcmp(was.shape.indices.data() + wa.index, now.shape.indices.data() + na.index, l.indices * sizeof(std::uint32_t)) != 0)
        return false;
    for (std::size_t c = 0; c < l.cmds; ++c) {
        const UiFrameShape::Cmd &a = was.shape.cmds[wa.cmd + c], &b = now.shape.cmds[na.cmd + c];
        if (!frame_clip_texture_same(a, b) || a.vtx_offset != b.vtx_offset || a.idx_offset != b.idx_offset ||
            a.elem_count != b.elem_count || !frame_said_same(was, a, now, b))
            return false;
    }
    return true;
}

void frame_moved_triangles(const FrameSide& was, FrameListAt wa, const FrameSide& now, FrameListAt na, const UiFrameShape::List& l,
                           FrameChange& change) {
    const std::uint8_t* old_v = was.vertices.data() + wa.vertex * sizeof(ImDrawVert);
    const std::uint8_t* new_v = now.vertices.data() + na.vertex * sizeof(ImDrawVert);
    // An unmoved list ends here, without a walk through its triangles.
    if (std::memcmp(old_v, new_v, l.vertices * sizeof(ImDrawVert)) == 0) return;
    for (std::size_t c = 0; c < l.cmds; ++c) {
        const UiFrameShape::Cmd& cmd = now.shape.cmds[na.cmd + c];
        // frame_list_same_shape has already found the callbacks equal, and they have no triangles
        // to compare.
        if (cmd.callback) continue;
        // Written as a sum because subtracting from an unsigned count of 0 would wrap around. An
        // incomplete last triangle is left out: with 7 indices, t takes 0 and 3 only.
        for (unsigned t = 0; t + 2 < cmd.elem_count; t += 3) {
            const std::uint32_t* idx = now.shape.indices.data() + na.index + cmd.idx_offset + t;
            // Indices count from the command's vertex offset: index 5 with offset 100 is vertex
            // 105 of the list.
            const auto at = [&cmd](const std::uint8_t* base, std::uint32_t i) {
                return base + std::size_t(i + cmd.vtx_offset) * sizeof(ImDrawVert);
            };
            bool same = true;
            for (int k = 0; k < 3; ++k) same = same && std::memcmp(at(old_v, idx[k]), at(new_v, idx[k]), sizeof(ImDrawVert)) == 0;
            if (same) continue;
            change.add_triangle(cmd, {at(old_v, idx[0]), at(old_v, idx[1]), at(old_v, idx[2]), at(new_v, idx[0]),
                                      at(new_v, idx[1]), at(new_v, idx[2])});
        }
    }
}

// What a list draws, in order: its triangles, and its callbacks whole.
struct FrameElement {
    // Points into the frame's remembered shape, as the corners point into its vertices; both last
    // only until the buffers change.
    const UiFrameShape::Cmd* cmd;
    const std::uint8_t* corner[3];  // none for a callback
};
// Elements hold the vertices themselves and not their indices. A shape inserted early shifts every
// later index, yet the later triangles still compare equal by content.
std::vector<FrameElement> frame_list_elements(const FrameSide& side, FrameListAt at, const UiFrameShape::List& l) {
    std::vector<FrameElement> out;
    const std::uint8_t* v = side.vertices.data() + at.vertex * sizeof(ImDrawVert);
    for (std::size_t c = 0; c < l.cmds; ++c) {
        const UiFrameShape::Cmd& cmd = side.shape.cmds[at.cmd + c];
        if (cmd.callback) {
            out.push_back(FrameElement{&cmd, {nullptr, nullptr, nullptr}});
            continue;
        }
        for (unsigned t = 0; t + 2 < cmd.elem_count; t += 3) {
            const std::uint32_t* idx = side.shape.indices.data() + at.index + cmd.idx_offset + t;
            FrameElement e{&cmd, {}};
            for (int k = 0; k < 3; ++k) e.corner[k] = v + std::size_t(idx[k] + cmd.vtx_offset) * sizeof(ImDrawVert);
            out.push_back(e);
        }
    }
    return out;
}

// A list that drew other shapes: what both frames draw first and last puts the same pixels wherever the
// triangles in between (old and new) don't reach. False when a callback is among them: its pixels have no box.
bool frame_reshaped_list(const FrameSide& was, FrameListAt wa, const UiFrameShape::List& wl, const FrameSide& now, FrameListAt na,
                         const UiFrameShape::List& nl, FrameChange& change) {
    const std::vector<FrameElement> old_e = frame_list_elements(was, wa, wl), new_e = frame_list_elements(now, na, nl);
    const auto same = [&](const FrameElement& a, const FrameElement& b) {
        if (!frame_clip_texture_same(*a.cmd, *b.cmd)) return false;
        if (a.cmd->callback) return frame_said_same(was, *a.cmd, now, *b.cmd);
        for (int k = 0; k < 3; ++k)
            if (std::memcmp(a.corner[k], b.corner[k], sizeof(ImDrawVert)) != 0) return false;
        return true;
    };
    const std::size_t shorter = std::min(old_e.size(), new_e.size());
    // Old A, B, C against new A, X, B, C gives first = 1 and last = 2, so only X is left between
    // them. The tail stops at `shorter - first`, or an element could be counted at both ends.
    std::size_t first = 0, last = 0;
    while (first < shorter && same(old_e[first], new_e[first])) ++first;
    while (last < shorter - first && same(old_e[old_e.size() - 1 - last], new_e[new_e.size() - 1 - last])) ++last;
    for (const auto* elements : {&old_e, &new_e})
        for (std::size_t i = first; i + last < elements->size(); ++i) {
            const FrameElement& e = (*elements)[i];
            // A differing callback gives up on the box, and the caller falls back to the whole
            // display.
            if (e.cmd->callback) return false;
            change.add_triangle(*e.cmd, {e.corner[0], e.corner[1], e.corner[2]});
        }
    return true;
}

// False when the whole display must be drawn.
bool frame_changed_triangles(const FrameSide& was, const FrameSide& now, FrameChange& change) {
    FrameListAt wa, na;
    // Both frames have the same number of lists here, since the count is part of the head that
    // ui_frame_changed_box compared.
    for (std::size_t l = 0; l < now.shape.lists.size(); ++l) {
        const UiFrameShape::List &wl = was.shape.lists[l], &nl = now.shape.lists[l];
        if (wl.vertices == nl.vertices && wl.indices == nl.indices && wl.cmds == nl.cmds && frame_list_same_shape(was, wa, now, na, nl))
            frame_moved_triangles(was, wa, now, na, nl, change);
        else if (!frame_reshaped_list(was, wa, wl, now, na, nl, change))
            return false;
        // Each side moves on by its own list's sizes, as the two may differ from here on.
        wa.pass(wl);
        na.pass(nl);
    }
    return true;
}

// The box grown to whole framebuffer pixels (a triangle's edge lights the pixels it touches), inside the display.
UiRect frame_box_to_pixels(const ImDrawData& data, UiRect box) {
    const ImVec2 o = data.DisplayPos, s = data.FramebufferScale;
    // A scale of zero or less counts as 1, which keeps the way back to points from dividing by
    // zero.
    const float sx = s.x > 0 ? s.x : 1, sy = s.y > 0 ? s.y : 1;
    // One more pixel is added on each side. With origin 0 and scale 2, x from 10.3 to 20.2 is 20.6
    // to 40.4 in pixels, grows to 19 and 42, and comes back as 9.5 to 21 points.
    const UiRect px{std::floor((box.x0 - o.x) * sx) - 1, std::floor((box.y0 - o.y) * sy) - 1, std::ceil((box.x1 - o.x) * sx) + 1,
                    std::ceil((box.y1 - o.y) * sy) + 1};
    const UiRect in{o.x + px.x0 / sx, o.y + px.y0 / sy, o.x + px.x1 / sx, o.y + px.y1 / sy};
    return frame_box_meet(in, UiRect{o.x, o.y, o.x + data.DisplaySize.x, o.y + data.DisplaySize.y});
}

}  // namespace

// An empty result means the same pixels as before. The whole display is returned for a first
// frame, a changed head, a command that can't be compared, or a differing callback.
std::optional<UiRect> ui_frame_changed_box(UiFrameMemory& memory, const ImDrawData& data) {
    const bool comparable = frame_bytes(data, memory.next, memory.next_vertices, memory.next_shape);
    const UiRect whole{data.DisplayPos.x, data.DisplayPos.y, data.DisplayPos.x + data.DisplaySize.x,
                       data.DisplayPos.y + data.DisplaySize.y};
    std::optional<UiRect> changed = whole;
    // The size is checked first, so the comparison doesn't read past a short record.
    if (comparable && memory.valid && memory.last.size() >= kFrameHeadBytes &&
        std::memcmp(memory.last.data(), memory.next.data(), kFrameHeadBytes) == 0) {
        FrameChange change;
        // Equal bytes and vertices settle it without looking at single triangles.
        if (memory.next == memory.last && memory.next_vertices == memory.last_vertices) changed = std::nullopt;
        else if (frame_changed_triangles(FrameSide{memory.last_shape, memory.last, memory.last_vertices},
                                         FrameSide{memory.next_shape, memory.next, memory.next_vertices}, change))
            changed = change.any ? std::optional<UiRect>(frame_box_to_pixels(data, change.box))
                                 : std::nullopt;  // what changed is clipped away: the same pixels
    }
    // Swapped only after the comparison, whose sides refer to these buffers. The old frame's
    // storage is refilled by the next call.
    std::swap(memory.last, memory.next);
    std::swap(memory.last_vertices, memory.next_vertices);
    std::swap(memory.last_shape, memory.next_shape);
    // After a frame that couldn't be compared, the next one is drawn whole as well, since its
    // predecessor's record is incomplete.
    memory.valid = comparable;
    return changed;
}

// Changes the draw data in place, so it belongs after ui_frame_changed_box; run before, the cut
// clips would be remembered as the frame's own. A command outside the box ends up with a clip
// whose end lies before its start.
void ui_frame_clip_to(ImDrawData& data, UiRect box) {
    for (int l = 0; l < data.CmdListsCount; ++l)
        for (ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer) {
            ImVec4& c = cmd.ClipRect;
            c = ImVec4(std::max(c.x, box.x0), std::max(c.y, box.y0), std::min(c.z, box.x1), std::min(c.w, box.y1));
        }
}

std::uint64_t ui_texture_generation() { return texture_changes().load(); }
// To be called when a texture's content changes under the same id: the frame's record holds only
// the id and would otherwise look unchanged.
void ui_texture_changed() { texture_changes().fetch_add(1); }

}  // namespace zelto
