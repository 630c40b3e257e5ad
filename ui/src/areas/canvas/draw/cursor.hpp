#pragma once
// Cursor codes of the canvas: (icon << 8) | kind. Kind 255 is a plain cursor whose icon is the toolkit's
// cursor icon number; kinds 0 to 3 are drawn by the canvas (0 rotate, with its angle in degrees as a
// 32-bit float in the upper half; 1 pen with a variant; 2 eyedropper; 3 comment); 254 is no cursor.
#include <cstdint>
#include <optional>

#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/state/canvas.hpp"

namespace zelto::shell {

inline constexpr std::uint8_t kCursorKindIcon = 255;
inline constexpr std::uint8_t kCursorKindNone = 254;
inline constexpr std::uint8_t kCursorKindRotate = 0;
inline constexpr std::uint8_t kCursorKindPen = 1;
inline constexpr std::uint8_t kCursorKindEyedropper = 2;
inline constexpr std::uint8_t kCursorKindComment = 3;

// Toolkit cursor icons the canvas uses.
enum class CursorIcon : std::uint8_t {
    default_ = 0,
    pointing_hand = 4,
    crosshair = 8,
    text = 9,
    copy = 12,
    move = 13,
    not_allowed = 15,
    grab = 16,
    grabbing = 17,
    resize_horizontal = 19,
    resize_ne_sw = 20,
    resize_nw_se = 21,
    resize_vertical = 22,
    zoom_in = 33,
    zoom_out = 34,
};

constexpr std::uint64_t cursor_code_icon(CursorIcon icon) {
    return (std::uint64_t(icon) << 8) | kCursorKindIcon;
}
constexpr std::uint64_t cursor_code_drawn(std::uint8_t kind, std::uint8_t variant = 0) {
    return (std::uint64_t(variant) << 8) | kind;
}
std::uint64_t cursor_code_rotate(float degrees);
constexpr std::uint8_t cursor_code_kind(std::uint64_t code) { return static_cast<std::uint8_t>(code & 0xFF); }
constexpr std::uint8_t cursor_code_icon_of(std::uint64_t code) { return static_cast<std::uint8_t>((code >> 8) & 0xFF); }
float cursor_code_angle(std::uint64_t code);

// The cursor the tools' hint asks for.
std::uint64_t cursor_from_hint(const ToolCursor& hint);

// The canvas's choice: pan (grab, grabbing while a button is down), the zoom tool, else the tools' hint.
std::uint64_t canvas_cursor_choose(bool panning_or_armed, bool any_button_down, ZoomToolMode zoom_mode,
                                   const ToolCursor& hint);

// The platform's system cursor (SDL's numbering) that shows a cursor code best.
int canvas_system_cursor(std::uint64_t code);

// Shows a cursor code with the platform's system cursors. Drawn cursors (pen, eyedropper, comment,
// rotate) are shown as the nearest system cursor until the canvas draws its own.
void canvas_cursor_show_system(UiContext& ctx, std::uint64_t code, UiVec2 pointer);

// Shows a cursor icon with the platform's system cursors, as canvas_cursor_show_system does its code.
inline void canvas_cursor_show_icon(UiContext& ctx, CursorIcon icon, UiVec2 pointer) {
    canvas_cursor_show_system(ctx, cursor_code_icon(icon), pointer);
}

}  // namespace zelto::shell
