// Cap previews: the shapes of each cap, and a start cap as the mirror image of the end cap.
#include <gtest/gtest.h>

#include "panels/right/design/paint/cap_glyph.hpp"

namespace zelto::shell {
namespace {

using K = CapGlyphShape::Kind;

// Pins the end cap drawing for eight styles by exact coordinates. Shape 0 is the stroke and shape
// 1, where there is one, the cap itself, so the order in the returned list matters as much as the
// numbers.
TEST(CapGlyph, ShapesOfEachEndCap) {
    const UiRect r{0, 0, 200, 20};  // R = 200, cy = 10: the stroke from 142 to 186
    struct Case {
        CapStyle cap;
        float line_to, line_width;
        std::optional<K> shape;
    };
    // The stroke's end moves with the cap: Round stops at 184, half its width of 4 short of 186,
    // and Square runs the same 2 past it to 188.
    const Case cases[] = {
        {CapStyle::None, 186, 4, std::nullopt},          {CapStyle::Round, 184, 4, K::circle},
        {CapStyle::Square, 188, 4, std::nullopt},        {CapStyle::LineArrow, 186, 1.5f, K::polyline},
        {CapStyle::TriangleArrow, 179, 1.5f, K::polygon}, {CapStyle::ReversedTriangle, 178, 1.5f, K::polygon},
        {CapStyle::CircleFilled, 182, 1.5f, K::circle},  {CapStyle::DiamondFilled, 181, 1.5f, K::polygon},
    };
    for (const Case& c : cases) {
        const auto shapes = stroke_cap_glyph_shapes(r, c.cap, false);
        ASSERT_FALSE(shapes.empty());
        EXPECT_EQ(shapes[0].kind, K::line);
        EXPECT_EQ(shapes[0].points[0].x, 142) << int(c.cap);
        EXPECT_EQ(shapes[0].points[1].x, c.line_to) << int(c.cap);
        EXPECT_EQ(shapes[0].points[1].y, 10);
        EXPECT_EQ(shapes[0].width, c.line_width) << int(c.cap);
        // No second shape compares as nullopt, so None and Square must return the stroke alone.
        EXPECT_EQ(shapes.size() > 1 ? std::optional(shapes[1].kind) : std::nullopt, c.shape) << int(c.cap);
    }
    const auto tri = stroke_cap_glyph_shapes(r, CapStyle::TriangleArrow, false);
    // The tip is at 186 and the base at 178, so a stroke ending at 179 reaches 1 into the triangle
    // and leaves no gap.
    EXPECT_EQ(tri[1].points, (std::vector<UiVec2>{{186, 10}, {178, 5.5f}, {178, 14.5f}}));
}

TEST(CapGlyph, AStartCapIsTheMirrorImageAboutTheMiddle) {
    const UiRect r{0, 0, 200, 20};
    for (CapStyle cap : {CapStyle::TriangleArrow, CapStyle::Round, CapStyle::DiamondFilled, CapStyle::Square}) {
        const auto end = stroke_cap_glyph_shapes(r, cap, false);
        auto start = stroke_cap_glyph_shapes(r, cap, true);
        ASSERT_EQ(start.size(), end.size());
        // Reflection maps x to 328 − x, which swaps 142 and 186. Points are compared in order, so
        // a start cap must list them in the same sequence as the end cap.
        for (auto& s : start)
            for (UiVec2& p : s.points) p.x = 2 * (200 - 36) - p.x;  // mirrored back about R − 36
        EXPECT_EQ(start, end) << int(cap);
    }
}

}  // namespace
}  // namespace zelto::shell
