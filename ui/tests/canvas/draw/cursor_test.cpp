// Cursor codes of the canvas: the tools' hints, the pan and zoom tool cursors, and the system cursors.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "canvas/draw/cursor.hpp"

namespace zelto::shell {
namespace {

// The angle matters to the resize and rotate rows and the pen state to the pen row; the other rows
// leave both at their defaults.
ToolCursor hint(CursorKind kind, double angle = 0, PenCursor pen = PenCursor::new_) { return {kind, angle, pen}; }

// Hints go three ways: most become a system icon, rotate carries its angle in the code, and pen,
// eyedropper and comment become drawn kinds.
TEST(CanvasCursor, HintsBecomeCursorCodes) {
    struct Case {
        const char* name;
        ToolCursor hint;
        // The code needs 64 bits because a rotate code keeps its angle in the upper half, above
        // the kind and icon bytes.
        std::uint64_t code;
    };
    // A resize axis looks the same turned by 180 degrees, so angles fold into a half turn: -45 +
    // 180 = 135 and 225 - 180 = 45. The half turn splits into sectors 45 degrees wide, centred on
    // 0, 45, 90 and 135, and the rows at 22.5, 112.5 and 157.5 show that a boundary belongs to the
    // sector above it; 157.5 wraps round to horizontal. Rotate keeps its direction and folds by a
    // full turn instead: -90 becomes 270, and 725 - 720 leaves 5. An angle that is not finite
    // falls back to the default arrow for resize and to 0 for rotate.
    const Case cases[] = {
        {"default", hint(CursorKind::default_), cursor_code_icon(CursorIcon::default_)},
        {"crosshair", hint(CursorKind::crosshair), cursor_code_icon(CursorIcon::crosshair)},
        {"move", hint(CursorKind::move), cursor_code_icon(CursorIcon::move)},
        {"resize 0", hint(CursorKind::resize, 0), cursor_code_icon(CursorIcon::resize_horizontal)},
        {"resize 22.5", hint(CursorKind::resize, 22.5), cursor_code_icon(CursorIcon::resize_nw_se)},
        {"resize 90", hint(CursorKind::resize, 90), cursor_code_icon(CursorIcon::resize_vertical)},
        {"resize 112.5", hint(CursorKind::resize, 112.5), cursor_code_icon(CursorIcon::resize_ne_sw)},
        {"resize 157.5", hint(CursorKind::resize, 157.5), cursor_code_icon(CursorIcon::resize_horizontal)},
        {"resize -45 reads as 135", hint(CursorKind::resize, -45), cursor_code_icon(CursorIcon::resize_ne_sw)},
        {"resize 225 reads as 45", hint(CursorKind::resize, 225), cursor_code_icon(CursorIcon::resize_nw_se)},
        {"resize not finite", hint(CursorKind::resize, NAN), cursor_code_icon(CursorIcon::default_)},
        {"rotate -90", hint(CursorKind::rotate, -90), cursor_code_rotate(270)},
        {"rotate 725", hint(CursorKind::rotate, 725), cursor_code_rotate(5)},
        {"rotate not finite", hint(CursorKind::rotate, INFINITY), cursor_code_rotate(0)},
        {"grab", hint(CursorKind::grab), cursor_code_icon(CursorIcon::grab)},
        {"grabbing", hint(CursorKind::grabbing), cursor_code_icon(CursorIcon::grabbing)},
        {"text", hint(CursorKind::text), cursor_code_icon(CursorIcon::text)},
        {"pen closing", hint(CursorKind::pen, 0, PenCursor::close), cursor_code_drawn(kCursorKindPen, 1)},
        {"copy", hint(CursorKind::copy), cursor_code_icon(CursorIcon::copy)},
        {"pointing hand", hint(CursorKind::pointer), cursor_code_icon(CursorIcon::pointing_hand)},
        {"eyedropper", hint(CursorKind::eyedropper), cursor_code_drawn(kCursorKindEyedropper)},
        {"comment", hint(CursorKind::comment), cursor_code_drawn(kCursorKindComment)},
        {"not allowed", hint(CursorKind::notAllowed), cursor_code_icon(CursorIcon::not_allowed)},
    };
    for (const Case& c : cases) EXPECT_EQ(cursor_from_hint(c.hint), c.code) << c.name;
    // The layout of a code: icon in the second byte, the rotate angle in the upper half.
    EXPECT_EQ(cursor_code_icon(CursorIcon::grab), 0x10FFu);
    // Reading the kind has to drop the angle bits, or each angle would look like a kind of its
    // own.
    EXPECT_EQ(cursor_code_kind(cursor_code_rotate(30)), kCursorKindRotate);
    EXPECT_EQ(cursor_code_angle(cursor_code_rotate(30)), 30.0f);
}

// The choice runs in a fixed order: the first flag wins over everything, then a zoom mode other
// than off, and last the tool's own hint. The second flag only picks between the open and the
// closed hand.
TEST(CanvasCursor, PanBeatsTheZoomToolWhichBeatsTheTools) {
    const ToolCursor cross = hint(CursorKind::crosshair);
    EXPECT_EQ(canvas_cursor_choose(true, false, ZoomToolMode::in, cross), cursor_code_icon(CursorIcon::grab));
    EXPECT_EQ(canvas_cursor_choose(true, true, ZoomToolMode::off, cross), cursor_code_icon(CursorIcon::grabbing));
    // With the first flag false the second has no effect: the zoom cursor shows here, and the
    // crosshair hint below with zoom off.
    EXPECT_EQ(canvas_cursor_choose(false, true, ZoomToolMode::in, cross), cursor_code_icon(CursorIcon::zoom_in));
    EXPECT_EQ(canvas_cursor_choose(false, false, ZoomToolMode::out, cross), cursor_code_icon(CursorIcon::zoom_out));
    EXPECT_EQ(canvas_cursor_choose(false, true, ZoomToolMode::off, cross), cursor_code_icon(CursorIcon::crosshair));
}

// This mapping loses detail: several codes share one SDL cursor, so a code can't be recovered from
// the result.
TEST(CanvasCursor, EveryCodeHasASystemCursor) {
    struct Case {
        std::uint64_t code;
        int system;
    };
    const Case cases[] = {
        {cursor_code_icon(CursorIcon::default_), SDL_SYSTEM_CURSOR_ARROW},
        {cursor_code_icon(CursorIcon::crosshair), SDL_SYSTEM_CURSOR_CROSSHAIR},
        {cursor_code_icon(CursorIcon::text), SDL_SYSTEM_CURSOR_IBEAM},
        {cursor_code_icon(CursorIcon::grab), SDL_SYSTEM_CURSOR_HAND},
        {cursor_code_icon(CursorIcon::grabbing), SDL_SYSTEM_CURSOR_HAND},
        {cursor_code_icon(CursorIcon::pointing_hand), SDL_SYSTEM_CURSOR_HAND},
        {cursor_code_icon(CursorIcon::move), SDL_SYSTEM_CURSOR_SIZEALL},
        {cursor_code_icon(CursorIcon::not_allowed), SDL_SYSTEM_CURSOR_NO},
        {cursor_code_icon(CursorIcon::resize_horizontal), SDL_SYSTEM_CURSOR_SIZEWE},
        {cursor_code_icon(CursorIcon::resize_vertical), SDL_SYSTEM_CURSOR_SIZENS},
        {cursor_code_icon(CursorIcon::resize_nw_se), SDL_SYSTEM_CURSOR_SIZENWSE},
        {cursor_code_icon(CursorIcon::resize_ne_sw), SDL_SYSTEM_CURSOR_SIZENESW},
        {cursor_code_icon(CursorIcon::zoom_in), SDL_SYSTEM_CURSOR_CROSSHAIR},
        {cursor_code_icon(CursorIcon::copy), SDL_SYSTEM_CURSOR_ARROW},
        {cursor_code_rotate(45), SDL_SYSTEM_CURSOR_SIZEALL},
        {cursor_code_drawn(kCursorKindPen, 1), SDL_SYSTEM_CURSOR_CROSSHAIR},
        {cursor_code_drawn(kCursorKindEyedropper), SDL_SYSTEM_CURSOR_CROSSHAIR},
        {cursor_code_drawn(kCursorKindComment), SDL_SYSTEM_CURSOR_CROSSHAIR},
        {kCursorKindNone, SDL_SYSTEM_CURSOR_ARROW},
    };
    // Hex keeps the bytes of a failing code readable, such as 10ff for the grab icon.
    for (const Case& c : cases) EXPECT_EQ(canvas_system_cursor(c.code), c.system) << std::hex << c.code;
}

}  // namespace
}  // namespace zelto::shell
