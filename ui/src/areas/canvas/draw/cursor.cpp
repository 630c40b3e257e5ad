/*
 * Packs the canvas's cursor choice into a 64-bit code and maps such codes to SDL's system cursors.
 * Panning wins over the zoom tool, which wins over the tools' hint, and the hint is translated by
 * its kind. The system cursor is found later from the code alone, since no state is kept here.
 */
#include "canvas/draw/cursor.hpp"

#include <SDL.h>

#include <bit>
#include <cmath>

namespace zelto::shell {

std::uint64_t cursor_code_rotate(float degrees) {
    // Widened to 64 bits before the shift, as shifting a 32-bit value by 32 is undefined. Rotate
    // is kind 0, so an angle of 0 gives the code 0, which is a valid cursor.
    return (std::uint64_t(std::bit_cast<std::uint32_t>(degrees)) << 32) | kCursorKindRotate;
}

// Doesn't check the kind: an icon code has an empty upper half and reads as 0 degrees.
float cursor_code_angle(std::uint64_t code) { return std::bit_cast<float>(static_cast<std::uint32_t>(code >> 32)); }

namespace {

// Angle in 0..m, made positive.
double positive_mod(double a, double m) {
    // fmod keeps the sign of its first argument, so -30 with m = 180 stays -30 and needs m added
    // to become 150.
    double r = std::fmod(a, m);
    if (r < 0) r += m;
    // A tiny negative remainder plus m can round to m itself; returning 0 then keeps the result
    // below m.
    return r >= m ? 0 : r;
}

}  // namespace

std::uint64_t cursor_from_hint(const ToolCursor& hint) {
    switch (hint.kind) {
    case CursorKind::default_: return cursor_code_icon(CursorIcon::default_);
    case CursorKind::crosshair: return cursor_code_icon(CursorIcon::crosshair);
    case CursorKind::move: return cursor_code_icon(CursorIcon::move);
    case CursorKind::resize: {
        // NaN would fail every comparison below and end up as the last diagonal.
        if (!std::isfinite(hint.angle)) return cursor_code_icon(CursorIcon::default_);
        // A resize arrow looks the same after half a turn, so 200 folds to 20. Each of the four
        // cursors covers 45 degrees around its own direction: -30 becomes 150 and gives
        // resize_ne_sw.
        const double a = positive_mod(hint.angle, 180);
        if (a < 22.5 || a >= 157.5) return cursor_code_icon(CursorIcon::resize_horizontal);
        if (a < 67.5) return cursor_code_icon(CursorIcon::resize_nw_se);
        if (a < 112.5) return cursor_code_icon(CursorIcon::resize_vertical);
        return cursor_code_icon(CursorIcon::resize_ne_sw);
    }
    case CursorKind::rotate:
        // Folded by a full turn, unlike resize, so 200 stays 200; an angle that isn't finite
        // becomes 0.
        return cursor_code_rotate(std::isfinite(hint.angle) ? static_cast<float>(positive_mod(hint.angle, 360)) : 0.0f);
    case CursorKind::grab: return cursor_code_icon(CursorIcon::grab);
    case CursorKind::grabbing: return cursor_code_icon(CursorIcon::grabbing);
    case CursorKind::text: return cursor_code_icon(CursorIcon::text);
    // The pen's variant travels in the byte above the kind, so different variants give different
    // codes.
    case CursorKind::pen: return cursor_code_drawn(kCursorKindPen, static_cast<std::uint8_t>(hint.pen));
    case CursorKind::copy: return cursor_code_icon(CursorIcon::copy);
    case CursorKind::pointer: return cursor_code_icon(CursorIcon::pointing_hand);
    case CursorKind::eyedropper: return cursor_code_drawn(kCursorKindEyedropper);
    case CursorKind::comment: return cursor_code_drawn(kCursorKindComment);
    case CursorKind::notAllowed: return cursor_code_icon(CursorIcon::not_allowed);
    }
    // Reached only by a kind that is none of the values handled above.
    return cursor_code_icon(CursorIcon::default_);
}

std::uint64_t canvas_cursor_choose(bool panning_or_armed, bool any_button_down, ZoomToolMode zoom_mode,
                                   const ToolCursor& hint) {
    // The button state matters only here; it has no effect on the zoom or hint cursors.
    if (panning_or_armed) return cursor_code_icon(any_button_down ? CursorIcon::grabbing : CursorIcon::grab);
    if (zoom_mode == ZoomToolMode::in) return cursor_code_icon(CursorIcon::zoom_in);
    if (zoom_mode == ZoomToolMode::out) return cursor_code_icon(CursorIcon::zoom_out);
    return cursor_from_hint(hint);
}

int canvas_system_cursor(std::uint64_t code) {
    // The kind must be settled first, because the next byte is an icon only for kCursorKindIcon. A
    // pen code with variant 4 would otherwise read as pointing_hand.
    switch (cursor_code_kind(code)) {
    case kCursorKindRotate: return SDL_SYSTEM_CURSOR_SIZEALL;
    case kCursorKindPen:
    case kCursorKindEyedropper:
    case kCursorKindComment: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case kCursorKindIcon: break;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
    // Several icons share one system cursor, and those without a case, such as copy, become the
    // arrow.
    switch (static_cast<CursorIcon>(cursor_code_icon_of(code))) {
    case CursorIcon::pointing_hand:
    case CursorIcon::grab:
    case CursorIcon::grabbing: return SDL_SYSTEM_CURSOR_HAND;
    case CursorIcon::crosshair:
    case CursorIcon::zoom_in:
    case CursorIcon::zoom_out: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case CursorIcon::text: return SDL_SYSTEM_CURSOR_IBEAM;
    case CursorIcon::move: return SDL_SYSTEM_CURSOR_SIZEALL;
    case CursorIcon::not_allowed: return SDL_SYSTEM_CURSOR_NO;
    case CursorIcon::resize_horizontal: return SDL_SYSTEM_CURSOR_SIZEWE;
    case CursorIcon::resize_vertical: return SDL_SYSTEM_CURSOR_SIZENS;
    case CursorIcon::resize_nw_se: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case CursorIcon::resize_ne_sw: return SDL_SYSTEM_CURSOR_SIZENESW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

}  // namespace zelto::shell
