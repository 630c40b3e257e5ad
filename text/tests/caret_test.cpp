#include "zelto/text/caret.hpp"

#include <gtest/gtest.h>

#include "layout_fixture.hpp"

namespace zelto {
namespace {
using namespace zelto::test;

TEST(Caret, EmptyLayout) {
    TextLayout empty;
    EXPECT_EQ(text_caret_x(empty, 3), (std::pair<std::size_t, double>{0, 0.0}));
    EXPECT_EQ(text_hit_test(empty, 5, 5), 0u);
    EXPECT_TRUE(text_selection_rects(empty, 0, 4).empty());
    EXPECT_FALSE(text_caret_move_visual(empty, 0, true));
}

TEST(Caret, LeftToRightLines) {
    TextData t = plain_text("ab\ncd");
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    double a = adv('a'), b = adv('b'), c = adv('c'), d = adv('d');
    EXPECT_EQ(text_caret_x(l, 0), (std::pair<std::size_t, double>{0, 0.0}));
    EXPECT_NEAR(text_caret_x(l, 1).second, a, 1e-9);
    EXPECT_EQ(text_caret_x(l, 2).first, 0u);  // before the line break
    EXPECT_NEAR(text_caret_x(l, 2).second, a + b, 1e-9);
    EXPECT_EQ(text_caret_x(l, 3).first, 1u);
    EXPECT_NEAR(text_caret_x(l, 5).second, c + d, 1e-9);
    EXPECT_NEAR(text_caret_x(l, 99).second, c + d, 1e-9);

    EXPECT_EQ(text_hit_test(l, -5, 5), 0u);
    EXPECT_EQ(text_hit_test(l, a * 0.4, 5), 0u);
    EXPECT_EQ(text_hit_test(l, a * 0.6, 5), 1u);
    EXPECT_EQ(text_hit_test(l, 500, 5), 2u);   // right of a hard line: before its break
    EXPECT_EQ(text_hit_test(l, 500, 30), 5u);  // right of the last line: the end
    EXPECT_EQ(text_hit_test(l, 0, 500), 3u);   // below everything: last line

    auto rects = text_selection_rects(l, 1, 4);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects[0].x0, a, 1e-9);
    EXPECT_NEAR(rects[0].x1, a + b + 4, 1e-9);  // the selected break shows 4 wide
    EXPECT_EQ(rects[1].y0, 23);
    EXPECT_NEAR(rects[1].x1, c, 1e-9);
    EXPECT_FALSE(text_caret_move_visual(l, 1, true));
}

TEST(Caret, SoftWrapAndEmptyLastLine) {
    TextData t = plain_text("abc def");
    t.auto_resize = AutoResize::height;
    double w = adv('a') + adv('b') + adv('c') + adv(' ') + adv('d') * 0.5;
    auto l = text_shape_paragraphs(t, w, std::nullopt);
    ASSERT_EQ(l.lines.size(), 2u);
    auto [k, x] = text_caret_x(l, 4);  // end of the soft line: drawn at the start of the next
    EXPECT_EQ(k, 1u);
    EXPECT_EQ(x, 0);

    TextData nl = plain_text("ab\n");
    auto ln = text_shape_paragraphs(nl, std::nullopt, std::nullopt);
    EXPECT_TRUE(text_selection_rects(ln, 3, 3).empty());
    auto tail = text_selection_rects(ln, 3, 4);
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(tail[0].x1 - tail[0].x0, 4);  // the empty last line is hard: its end shows 4 wide
    EXPECT_EQ(tail[0].y0, 23);
    // The caret after a line feed stands on the next line.
    EXPECT_EQ(text_caret_x(ln, 3), (std::pair<std::size_t, double>{1, 0.0}));
}

TEST(Caret, RightToLeft) {
    TextData t = plain_text("\u05D0\u05D1\u05D2");
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    const auto& g = l.glyphs;
    double right = g[2].x + g[2].advance;
    EXPECT_NEAR(text_caret_x(l, 0).second, right, 1e-9);
    EXPECT_NEAR(text_caret_x(l, 3).second, 0, 1e-9);
    EXPECT_EQ(text_hit_test(l, 1000, 5), 0u);  // right of all glyphs: the line start
    EXPECT_EQ(text_hit_test(l, g[2].x + g[2].advance * 0.4, 5), 1u);
    // Right at the right edge falls back to index - 1, which stays 0.
    EXPECT_EQ(text_caret_move_visual(l, 0, true), 0u);
    EXPECT_EQ(text_caret_move_visual(l, 0, false), 1u);
    EXPECT_EQ(text_caret_move_visual(l, 2, true), 1u);
    auto rects = text_selection_rects(l, 0, 2);
    ASSERT_EQ(rects.size(), 1u);  // adjacent glyph spans merge
    EXPECT_NEAR(rects[0].x0, g[1].x, 1e-9);
    EXPECT_NEAR(rects[0].x1, right, 1e-9);

    // Mixed line: the Latin word and the Hebrew word are apart when selecting across them.
    TextData m = plain_text("ab \u05D0\u05D1 cd");
    auto lm = text_shape_paragraphs(m, std::nullopt, std::nullopt);
    auto spans = text_selection_rects(lm, 1, 4);
    EXPECT_EQ(spans.size(), 2u);
}

TEST(Caret, HitTestOnAPath) {
    TextData t = plain_text("ab");
    t.path = TextPath{"M0 100 L0 0", 0, false};  // runs upwards
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_TRUE(l.path);
    ASSERT_EQ(l.glyphs.size(), 2u);
    const auto& g = l.glyphs[0];
    // Points of the glyph's right and left halves, mapped onto the path.
    Point right_half = g.transform.apply({g.x + g.advance * 0.8, g.y - 5});
    Point left_half = g.transform.apply({g.x + g.advance * 0.2, g.y - 5});
    EXPECT_EQ(text_hit_test(l, right_half.x, right_half.y), 1u);
    EXPECT_EQ(text_hit_test(l, left_half.x, left_half.y), 0u);
}

}  // namespace
}  // namespace zelto
