/*
 * Checks the shapes that painted cursors leave on a canvas painter. A helper paints one cursor
 * code, by default at (100, 100), and returns the recorded shapes, from which the tests read
 * geometry, colour and order. The order is part of the contract: lines come in pairs, halo first
 * and body second, so odd indices are the dark bodies. Icons instead have their dark copy last.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/draw/cursor.hpp"
#include "canvas/overlays/cursor_glyphs.hpp"

namespace zelto::shell {
namespace {

using Kind = CanvasShape::Kind;

std::vector<CanvasShape> glyph(std::uint64_t code, float x = 100, float y = 100) {
    CanvasPainter p(canvas_measure_fixed);
    cursor_glyph_paint(p, x, y, code);
    return p.shapes();
}

TEST(CursorGlyphs, EveryLineIsAWhiteHaloUnderADarkBody) {
    for (std::uint64_t code : {cursor_code_rotate(30), cursor_code_drawn(kCursorKindPen, 1),
                               cursor_code_drawn(kCursorKindPen, 2), cursor_code_drawn(kCursorKindPen, 3)}) {
        const auto shapes = glyph(code);
        ASSERT_FALSE(shapes.empty());
        ASSERT_EQ(shapes.size() % 2, 0u);
        for (std::size_t i = 0; i < shapes.size(); i += 2) {
            EXPECT_EQ(shapes[i].color, (UiColor{255, 255, 255, 255}));
            EXPECT_EQ(shapes[i].width, 3.5f);
            EXPECT_EQ(shapes[i + 1].color, kCursorBody);
            EXPECT_EQ(shapes[i + 1].width, 1.5f);
            EXPECT_EQ(shapes[i].points, shapes[i + 1].points);
        }
    }
}

TEST(CursorGlyphs, CrosshairArmsLeaveAGapAndTheBadgeFollowsTheVariant) {
    const struct {
        std::uint8_t variant;
        std::size_t lines;  // haloed lines: four arms plus the badge's
    } cases[] = {{0, 4}, {1, 5}, {2, 6}, {3, 5}, {7, 4}};
    // Two shapes a line make 8 for the bare crosshair; variant 7 has no badge and draws the same
    // 8.
    for (const auto& c : cases) {
        const auto shapes = glyph(cursor_code_drawn(kCursorKindPen, c.variant));
        EXPECT_EQ(shapes.size(), 2 * c.lines) << int(c.variant);
        // The arms run from 8 to 2.5 points away from the pointer, which leaves the middle 5
        // points open.
        EXPECT_EQ(shapes[1].points, (std::vector<UiVec2>{{92, 100}, {97.5f, 100}}));
        EXPECT_EQ(shapes[3].points, (std::vector<UiVec2>{{102.5f, 100}, {108, 100}}));
    }
    // The close badge: a 12-step circle of radius 3 around the pointer + (10, 10).
    const auto close = glyph(cursor_code_drawn(kCursorKindPen, 1));
    ASSERT_EQ(close.back().points.size(), 13u);
    for (UiVec2 p : close.back().points) EXPECT_NEAR(std::hypot(p.x - 110, p.y - 110), 3, 1e-4);
}

TEST(CursorGlyphs, RotateArcPassesThroughThePointerAndBulgesTowardsTheAngle) {
    const auto shapes = glyph(cursor_code_rotate(0));
    ASSERT_EQ(shapes.size(), 6u);  // the arc and two arrowheads
    // The circle's centre lies 11 points left of the pointer, so at angle 0 the middle one of the
    // 13 points is the pointer itself and none lies further right.
    const auto& arc = shapes[1].points;
    ASSERT_EQ(arc.size(), 13u);
    for (UiVec2 p : arc) EXPECT_NEAR(std::hypot(p.x - 89, p.y - 100), 11, 1e-4);
    EXPECT_NEAR(arc[6].x, 100, 1e-4);
    EXPECT_NEAR(arc[6].y, 100, 1e-4);
    for (UiVec2 p : arc) EXPECT_LE(p.x, 100.0001f);
}

TEST(CursorGlyphs, IconsAreHaloedFourTimesThenDrawnDarkAboveThePointer) {
    for (auto [kind, icon] : {std::pair{kCursorKindEyedropper, Icon::Eyedropper}, std::pair{kCursorKindComment, Icon::Comment}}) {
        const auto shapes = glyph(cursor_code_drawn(kind));
        ASSERT_EQ(shapes.size(), 5u);
        for (const auto& s : shapes) EXPECT_EQ(s.icon, icon);
        EXPECT_EQ(shapes[4].color, kCursorBody);
        // The box is 16 points square with the pointer near its lower-left corner; the first halo
        // copy is the same box one point to the left.
        EXPECT_EQ(shapes[4].points, (std::vector<UiVec2>{{97.5f, 86.5f}, {113.5f, 102.5f}}));
        EXPECT_EQ(shapes[0].points[0], (UiVec2{96.5f, 86.5f}));
    }
    EXPECT_TRUE(glyph(cursor_code_icon(CursorIcon::crosshair)).empty());
}

}  // namespace
}  // namespace zelto::shell
