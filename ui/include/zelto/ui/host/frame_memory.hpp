#pragma once
// What a window drew last: a frame whose draw lists, textures and kept vertices are the same as the last one's
// would put the same pixels on screen, so the window keeps what it shows instead of rasterizing it again. On a
// software renderer that is most of an idle frame's cost.
#include <cstdint>
#include <vector>

struct ImDrawData;
struct ImDrawCmd;

namespace zelto {

struct UiFrameMemory {
    std::vector<std::uint8_t> last, next;
    bool valid = false;
};

// True when `data` draws what the remembered frame drew (no texture changed since, no callback it can't
// compare); either way `data` becomes the remembered frame.
bool ui_frame_same_as_last(UiFrameMemory& memory, const ImDrawData& data);
// The window's pixels were lost or changed outside the frame (shown again, exposed, resized): draw the next.
inline void ui_frame_forget(UiFrameMemory& memory) { memory.valid = false; }

// Counts changes of any texture's pixels, so a frame drawing the same texture name sees new contents.
std::uint64_t ui_texture_generation();
void ui_texture_changed();

// Appends what a draw command's callback draws, for comparing frames; false for a callback this library
// doesn't know (such a frame is always drawn).
bool ui_kept_vertices_describe(const ImDrawCmd& cmd, std::vector<std::uint8_t>& out);
bool ui_texture_callback_known(const ImDrawCmd& cmd);

}  // namespace zelto
