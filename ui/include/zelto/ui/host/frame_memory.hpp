#pragma once
// What a window drew last: a frame whose draw lists, textures and kept vertices are the same as the last one's
// would put the same pixels on screen, so the window keeps what it shows instead of rasterizing it again; a frame
// that only moved or recoloured some vertices changes only the boxes of their triangles, so only those are drawn
// again. On a software renderer filling the window is most of a frame's cost.
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/ui/host/geometry.hpp"

struct ImDrawData;
struct ImDrawCmd;

namespace zelto {

// A frame's lists as their commands and indices, so a list that drew one shape more or less can be matched
// triangle by triangle against the last frame's.
struct UiFrameShape {
    struct Cmd {
        float clip[4];
        std::uintptr_t texture, callback;
        std::uint32_t vtx_offset, idx_offset, elem_count;
        std::uint32_t said_from, said_to;  // what the callback draws, as bytes of the frame's record
    };
    struct List {
        std::uint32_t vertices, indices, cmds;
    };
    std::vector<Cmd> cmds;
    std::vector<std::uint32_t> indices;
    std::vector<List> lists;
};

struct UiFrameMemory {
    // Everything but the vertices (lists, commands, indices, textures, kept vertices), and the vertices apart.
    std::vector<std::uint8_t> last, next;
    std::vector<std::uint8_t> last_vertices, next_vertices;
    UiFrameShape last_shape, next_shape;
    bool valid = false;
};

// What of the window `data` draws otherwise than the remembered frame, in the draw data's coordinates: none when
// it draws the same pixels; the boxes (old and new places) of the triangles whose vertices changed, and in a list
// that drew other shapes, the boxes of the triangles between its first and last difference; the whole display
// otherwise (another number of lists, textures' pixels, a changed callback, one it can't compare, nothing
// remembered). Either way `data` becomes the remembered frame.
std::optional<UiRect> ui_frame_changed_box(UiFrameMemory& memory, const ImDrawData& data);
// The window's pixels were lost or changed outside the frame (shown again, exposed, resized): draw the next whole.
inline void ui_frame_forget(UiFrameMemory& memory) { memory.valid = false; }
// Cuts every command's clip to `box`, so drawing the frame changes no pixel outside it (callbacks clip by their
// command's rectangle too).
void ui_frame_clip_to(ImDrawData& data, UiRect box);

// Counts changes of any texture's pixels, so a frame drawing the same texture name sees new contents.
std::uint64_t ui_texture_generation();
void ui_texture_changed();

// Appends what a draw command's callback draws, for comparing frames; false for a callback this library
// doesn't know (such a frame is always drawn).
bool ui_kept_vertices_describe(const ImDrawCmd& cmd, std::vector<std::uint8_t>& out);
bool ui_texture_callback_known(const ImDrawCmd& cmd);

}  // namespace zelto
