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

struct UiFrameMemory {
    // Everything but the vertices (lists, commands, indices, textures, kept vertices), and the vertices apart.
    std::vector<std::uint8_t> last, next;
    std::vector<std::uint8_t> last_vertices, next_vertices;
    bool valid = false;
};

// What of the window `data` draws otherwise than the remembered frame, in the draw data's coordinates: none when
// it draws the same pixels; the boxes (old and new places) of the triangles whose vertices changed when only
// vertices did; the whole display otherwise (other lists, clips, textures, kept vertices, a callback it can't
// compare, nothing remembered). Either way `data` becomes the remembered frame.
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
