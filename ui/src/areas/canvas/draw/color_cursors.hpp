#pragma once
// The canvas's own pointer images for the cursors the platform lacks or draws poorly: the open and the
// closed hand for panning, the copy arrow, and the magnifier with plus or minus for zooming. Each is a
// small premultiplied-free RGBA image (straight alpha, rows top to bottom) with its hot spot, made
// from shapes: white with a #1E1E1E outline inside a white halo, so it shows on any background.
#include <cstdint>
#include <optional>
#include <vector>

#include "canvas/draw/cursor.hpp"

namespace zelto::shell {

struct CanvasCursorImage {
    int width = 0, height = 0;
    int hot_x = 0, hot_y = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4
};

// The image for grab, grabbing, copy, zoom in and zoom out; none for any other icon.
std::optional<CanvasCursorImage> canvas_color_cursor_image(CursorIcon icon);

}  // namespace zelto::shell
