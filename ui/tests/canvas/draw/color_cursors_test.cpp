// The pointer images the canvas makes for the hand, copy and zoom cursors: probe pixels of each.
#include <gtest/gtest.h>

#include <array>

#include "canvas/draw/color_cursors.hpp"

namespace zelto::shell {
namespace {

using Px = std::array<std::uint8_t, 4>;
// Probes compare all four bytes exactly, so a pixel blended along an edge matches none of these
// three colours. A new probe has to sit well inside a filled area or well outside the shape.
constexpr Px kClear{0, 0, 0, 0}, kWhite{255, 255, 255, 255}, kBody{0x1E, 0x1E, 0x1E, 255};

// Rows follow each other without padding, four bytes a pixel: in an image 32 wide, (10, 8) would
// start at byte (8 · 32 + 10) · 4 = 1064. Nothing checks the range, and an x past the width reads
// from the next row.
Px at(const CanvasCursorImage& img, int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

TEST(CanvasColorCursors, EachIconHasItsShapeAndHotSpot) {
    const struct {
        const char* what;
        CursorIcon icon;
        int hot_x, hot_y;
        std::vector<std::tuple<int, int, Px>> probes;
    } cases[] = {
        {"zoom in: a plus in the lens", CursorIcon::zoom_in, 10, 10,
         {{10, 8, kBody}, {8, 9, kBody}, {7, 7, kWhite}, {10, 4, kBody}, {17, 19, kBody}, {1, 22, kClear}}},
        {"zoom out: the bar without the upright", CursorIcon::zoom_out, 10, 10,
         {{10, 7, kWhite}, {8, 9, kBody}, {10, 4, kBody}, {1, 22, kClear}}},
        {"grab: fingers stand up", CursorIcon::grab, 12, 12,
         {{7, 5, kWhite}, {10, 16, kWhite}, {12, 20, kBody}, {21, 2, kClear}}},
        {"grabbing: the fingers are folded", CursorIcon::grabbing, 12, 12,
         {{7, 4, kClear}, {10, 14, kWhite}, {21, 2, kClear}}},
        {"copy: an arrow with a plus badge", CursorIcon::copy, 3, 2,
         {{4, 8, kWhite}, {18, 18, kBody}, {16, 18, kBody}, {18, 16, kBody}, {20, 2, kClear}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto img = canvas_color_cursor_image(c.icon);
        ASSERT_TRUE(img);
        // The probes index the bytes by width and height, so a wrong size has to end the test
        // here, before a read past the end. Ending it also skips the icons after this one.
        ASSERT_EQ(img->rgba.size(), static_cast<std::size_t>(img->width * img->height * 4));
        EXPECT_EQ(img->hot_x, c.hot_x);
        EXPECT_EQ(img->hot_y, c.hot_y);
        for (const auto& [x, y, want] : c.probes) EXPECT_EQ(at(*img, x, y), want) << x << "," << y;
    }
    // The platform's own cursors stay as they are.
    for (CursorIcon other : {CursorIcon::default_, CursorIcon::crosshair, CursorIcon::text, CursorIcon::resize_vertical})
        EXPECT_FALSE(canvas_color_cursor_image(other));
}

}  // namespace
}  // namespace zelto::shell
