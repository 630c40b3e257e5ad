#pragma once
// The cursors the canvas draws itself at the pointer (rotate, pen crosshair with its badge, eyedropper,
// comment): each line first as a wide white halo, then thin in #1E1E1E, so it shows on any background.
#include <cstdint>
#include <span>

#include "zelto/ui/canvas/draw/paint.hpp"

namespace zelto::shell {

inline constexpr UiColor kCursorBody{0x1E, 0x1E, 0x1E, 0xFF};

void cursor_glyph_paint(CanvasPainter& painter, float x, float y, std::uint64_t code);
void cursor_polyline_haloed(CanvasPainter& painter, std::span<const UiVec2> points);
void cursor_icon_haloed(CanvasPainter& painter, float x, float y, Icon icon);

// Shows a cursor code: a system cursor (kind 255) through the platform, any drawn kind with the
// system pointer hidden and the glyph painted above everything at the pointer.
void canvas_cursor_show(UiContext& ctx, std::uint64_t code, UiVec2 pointer);

}  // namespace zelto::shell
