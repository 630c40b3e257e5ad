/*
 * Checks the shapes drawn for text: decoration paths, glyph outlines, the spans that layout makes
 * for underlines and strikethroughs, and glyphs placed along a path. Expected values are worked
 * out from the font's own measures or from simple numbers, with y growing downwards. Most cases
 * lay out a short text and read the spans and glyphs of the result, while the others call the
 * geometry functions directly.
 */
#include "zelto/text/text_geometry.hpp"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "layout_fixture.hpp"

namespace zelto {
namespace {
using namespace zelto::test;

// Each dot of a dotted line is a subpath of its own, so counting MoveTo elements counts dots.
std::size_t count_kind(const BezPath& p, PathElKind k) {
    return static_cast<std::size_t>(std::count_if(p.begin(), p.end(), [&](const PathEl& e) { return e.kind == k; }));
}

TEST(DecorationPath, SolidDottedWavy) {
    // A solid span is just the rectangle between its corners: the thickness of 99 has no effect on
    // a box 2 high.
    DecorationSpan solid{1, 2, 11, 4, 0, 99, 0};
    auto s = text_decoration_path(solid);
    EXPECT_EQ(s, BezPath({PathEl::move_to({1, 2}), PathEl::line_to({11, 2}), PathEl::line_to({11, 4}),
                          PathEl::line_to({1, 4}), PathEl::close_path()}));

    DecorationSpan dotted{0, 0, 0.2, 2, 0, 2, 1};  // shorter than one dot
    auto d = text_decoration_path(dotted);
    EXPECT_EQ(count_kind(d, PathElKind::MoveTo), 1u);
    EXPECT_EQ(d[0].p[0], (Point{2, 1}));  // rightmost point of the dot centred at x0 + t/2
    DecorationSpan row{0, 0, 10, 2, 0, 2, 1};
    EXPECT_EQ(count_kind(text_decoration_path(row), PathElKind::MoveTo), 3u);  // centres 1, 5, 9
    // Dots sit two thicknesses apart, which would make 500000 here; the number is capped at 20000.
    DecorationSpan endless{0, 0, 1000000, 1, 0, 1, 1};
    EXPECT_EQ(count_kind(text_decoration_path(endless), PathElKind::MoveTo), 20000u);
    // A negative thickness is raised to 0.01, so the path begins at 0.005 + 0.005.
    DecorationSpan thin{0, 0, 1, 0, 0, -3, 1};
    auto tp = text_decoration_path(thin);
    EXPECT_NEAR(tp[0].p[0].x, 0.01, 1e-12);  // radius 0.005 around 0.005

    DecorationSpan wave{0, 0, 0, 4, 0, 1, 2};  // zero width: N = 2
    auto w = text_decoration_path(wave);
    // One move, N lines along the upper edge, N + 1 lines back along the lower edge, and the
    // close.
    EXPECT_EQ(w.size(), 1u + 2 + 3 + 1);
    DecorationSpan long_wave{0, 0, 100, 4, 0, 1, 2};
    // For thickness 1 the amplitude is 0.75 * 1 + 0.5. With eight steps to a wavelength, 800 / 7.5
    // rounds up to 107 steps, so the path has 217 elements.
    double A = 1.25, lambda = 7.5;
    std::size_t n = static_cast<std::size_t>(std::ceil(8 * 100 / lambda));
    auto lw = text_decoration_path(long_wave);
    EXPECT_EQ(lw.size(), 1 + n + (n + 1) + 1);
    // The middle of the span is y = 2, and the upper edge lies half a thickness above it.
    EXPECT_NEAR(lw[0].p[0].y, 2 - 0.5, 1e-12);  // starts at the zero crossing
    double max_y = 0;
    for (const auto& e : lw)
        if (e.kind != PathElKind::ClosePath) max_y = std::max(max_y, e.p[0].y);
    // The lowest point is the middle plus the amplitude plus half the thickness, 3.75. The
    // tolerance is wide because the sampled points can miss the crest by a little.
    EXPECT_NEAR(max_y, 2 + A + 0.5, 1e-3);
}

TEST(GlyphPath, ScaledMovedAndTransformed) {
    TextData t = plain_text("H");
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.glyphs.size(), 1u);
    PositionedGlyph g = l.glyphs[0];
    auto p = text_glyph_path(g);
    ASSERT_FALSE(p.empty());
    double min_y = 1e9;
    for (const auto& e : p)
        if (e.kind != PathElKind::ClosePath) min_y = std::min(min_y, e.p[0].y);
    auto f = dejavu_sans();
    // The top of the letter is 1493 of 2048 font units above the baseline, about 14.58 at size 20.
    EXPECT_NEAR(min_y, g.y - 1493.0 * 20 / 2048, 0.01);
    // At size 0 the outline keeps its elements, but every point falls on the glyph's position.
    g.size = 0;
    for (const auto& e : text_glyph_path(g))
        if (e.kind != PathElKind::ClosePath) {
            EXPECT_EQ(e.p[0], (Point{g.x, g.y}));
        }
    g.size = 20;
    // Layout along a path gives this all-zero transform to glyphs that do not land on the path; it
    // collapses the outline to the origin.
    g.transform = Affine{{0, 0, 0, 0, 0, 0}};
    for (const auto& e : text_glyph_path(g))
        if (e.kind != PathElKind::ClosePath) {
            EXPECT_EQ(e.p[0], (Point{0, 0}));
        }

    // Spaces have no outline, so the text's outline is the underline alone.
    TextData spaces = plain_text("  ");
    spaces.style.decoration = TextDecoration::underline;
    auto ls = text_shape_paragraphs(spaces, std::nullopt, std::nullopt);
    auto outline = text_outline(ls);
    ASSERT_EQ(ls.decorations.size(), 1u);
    EXPECT_EQ(outline, text_decoration_path(ls.decorations[0]));
}

TEST(Decorations, UnderlineMeasures) {
    auto f = dejavu_sans();
    TextData t = plain_text("abc", 10);
    t.style.decoration = TextDecoration::underline;
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.decorations.size(), 1u);
    const auto& d = l.decorations[0];
    double k = 10.0 / 2048;
    // The automatic thickness comes from the font, but is never less than 0.5.
    double t_def = std::max(f->underline_thickness * k, 0.5);
    EXPECT_NEAR(d.thickness, t_def, 1e-12);
    // The font measures the underline position upwards from the baseline to the middle of the
    // line. It is therefore subtracted, and half the thickness more gives the top edge.
    EXPECT_NEAR(d.y0, l.lines[0].baseline - k * f->underline_position - t_def / 2, 1e-9);
    EXPECT_NEAR(d.x1 - d.x0, l.glyphs[2].x + l.glyphs[2].advance, 1e-9);

    struct Case {
        LineHeight thickness;
        LineHeight offset;
        double want_t;
        double want_top_from_baseline;  // NaN: not checked
    };
    // At font size 10, a thickness of 0 is raised to 0.1 and one of 50 cut to 10, while 20 percent
    // gives 2. The offset runs from the baseline to the top edge and is held within 10 either way,
    // so 200 percent gives 10 and -30 gives -10. A thickness that is not a number counts as
    // automatic.
    for (const auto& [th, off, want_t, want_top] : std::to_array<Case>({
             {LineHeightPixels{0}, LineHeightAuto{}, 0.1, std::nan("")},
             {LineHeightPixels{50}, LineHeightAuto{}, 10, std::nan("")},
             {LineHeightPercent{20}, LineHeightPercent{200}, 2, 10},
             {LineHeightAuto{}, LineHeightPixels{-30}, t_def, -10},
             {LineHeightPixels{std::nan("")}, LineHeightPixels{3}, t_def, 3},
         })) {
        TextData v = t;
        v.style.decoration_look = DecorationLook{DecorationStyle::solid, th, off, false, std::nullopt};
        auto lv = text_shape_paragraphs(v, std::nullopt, std::nullopt);
        ASSERT_EQ(lv.decorations.size(), 1u);
        EXPECT_NEAR(lv.decorations[0].thickness, want_t, 1e-12);
        // The check has to be skipped, since a comparison with NaN always fails.
        if (!std::isnan(want_top)) {
            EXPECT_NEAR(lv.decorations[0].y0 - lv.lines[0].baseline, want_top, 1e-9);
        }
    }
}

TEST(Decorations, StrikethroughWavyAndColours) {
    TextData t = plain_text("ab cd", 10);
    t.style.decoration = TextDecoration::strikethrough;
    t.style.decoration_look =
        DecorationLook{DecorationStyle::wavy, LineHeightPixels{2}, LineHeightPixels{5}, false, Color{1, 0, 0, 1}};
    TextStyle second = t.style;
    second.font_size = 12;
    // The larger size covers only "cd", so the strikethrough is split into two spans where the
    // style changes.
    t.runs.push_back({3, 5, second});
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.decorations.size(), 2u);
    const auto& d = l.decorations[0];
    // The amplitude is 2 for thickness 2. The span's box is grown by it above and below, 2 + 2 * 2
    // = 6 high, so y0 + a is the top of the unwaved line.
    double a = 0.75 * 2 + 0.5;
    EXPECT_EQ(d.look, 2);
    EXPECT_NEAR(d.y1 - d.y0, 2 + 2 * a, 1e-12);
    auto f = dejavu_sans();
    // A strikethrough ignores the offset.
    EXPECT_NEAR(d.y0 + a, l.lines[0].baseline - 10.0 / 2048 * f->strikeout_position - 1, 1e-9);
    // Each distinct style gets its own coloured copy, appended after the text's styles.
    ASSERT_EQ(l.styles.size(), 4u);
    EXPECT_EQ(d.style_index, 2u);
    EXPECT_EQ(l.decorations[1].style_index, 3u);
    ASSERT_TRUE(l.styles[2].fills);
    EXPECT_EQ(l.styles[2].fills->size(), 1u);

    // Two runs with the same look colour and otherwise equal styles share one extra style.
    TextData same = plain_text("ab\ncd", 10);
    same.style.decoration = TextDecoration::underline;
    same.style.decoration_look =
        DecorationLook{DecorationStyle::solid, LineHeightAuto{}, LineHeightAuto{}, false, Color{0, 0, 1, 1}};
    auto ls = text_shape_paragraphs(same, std::nullopt, std::nullopt);
    ASSERT_EQ(ls.decorations.size(), 2u);
    EXPECT_EQ(ls.styles.size(), 2u);
    EXPECT_EQ(ls.decorations[0].style_index, 1u);
    EXPECT_EQ(ls.decorations[1].style_index, 1u);
}

TEST(Decorations, SkipInkLeavesGapsAroundDescenders) {
    TextData t = plain_text("xgx", 40);
    t.style.decoration = TextDecoration::underline;
    // This font's own underline sits right under the baseline; move it clear of x's bottom.
    t.style.decoration_look =
        DecorationLook{DecorationStyle::solid, LineHeightAuto{}, LineHeightPixels{5}, true, std::nullopt};
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.decorations.size(), 2u);
    const auto& g = l.glyphs[1];
    // The gap must contain the middle of the "g": the first span ends before it and the second
    // starts after it.
    EXPECT_LT(l.decorations[0].x1, g.x + g.advance * 0.5);
    EXPECT_GT(l.decorations[1].x0, g.x + g.advance * 0.5);
    // The same look over letters without a descender stays in one piece, so the gap above comes
    // from the "g".
    TextData plain = plain_text("xox", 40);
    plain.style = t.style;
    EXPECT_EQ(text_shape_paragraphs(plain, std::nullopt, std::nullopt).decorations.size(), 1u);

    // A run of one glyph 0.5 wide or narrower gives no span.
    TextData narrow = plain_text("i", 0.5);
    narrow.style.decoration = TextDecoration::underline;
    EXPECT_TRUE(text_shape_paragraphs(narrow, std::nullopt, std::nullopt).decorations.empty());
}

TEST(TextPath, GeometryAndTransforms) {
    // An unfinished command and an empty path both give no geometry.
    EXPECT_FALSE(text_path_geometry(TextPath{"M0 0 L", 0, false}, 0, 0));
    EXPECT_FALSE(text_path_geometry(TextPath{"", 0, false}, 0, 0));
    // A start that is not a number counts as 0.
    auto g = text_path_geometry(TextPath{"M0 0 L100 0 M0 50 L10 50", std::nan(""), false}, 0, 15);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->points.size(), 2u);  // only the first subpath
    EXPECT_EQ(g->offset, 0);
    EXPECT_FALSE(g->closed);
    auto m = text_path_glyph_transform(*g, 10, 15);
    ASSERT_TRUE(m);
    // The transform carries the point at 10 along the text, on baseline 15, to arc length 10 on
    // the path.
    EXPECT_NEAR(m->apply({10, 15}).x, 10, 1e-12);
    EXPECT_NEAR(m->apply({10, 15}).y, 0, 1e-12);
    // An open path has no place for a glyph before its start or past its end.
    EXPECT_FALSE(text_path_glyph_transform(*g, 100.5, 15));
    EXPECT_FALSE(text_path_glyph_transform(*g, -0.5, 15));

    // Flipped: runs from the end backwards, turned half a turn.
    auto fg = text_path_geometry(TextPath{"M0 0 L100 0", 0, true}, 0, 0);
    auto fm = text_path_glyph_transform(*fg, 10, 0);
    ASSERT_TRUE(fm);
    EXPECT_NEAR(fm->apply({10, 0}).x, 90, 1e-9);
    EXPECT_NEAR(fm->a(), -1, 1e-12);

    // Closed paths wrap both ways; a start of 1 is the start.
    auto cg = text_path_geometry(TextPath{"M0 0 L10 0 L10 10 L0 10 Z", 1, false}, 0, 0);
    ASSERT_TRUE(cg);
    EXPECT_TRUE(cg->closed);
    // The square is 40 around, so 45 wraps to 5. Likewise -85 wraps to 35, which takes more than
    // one turn.
    auto c1 = text_path_glyph_transform(*cg, 45, 0);
    ASSERT_TRUE(c1);
    EXPECT_NEAR(c1->apply({45, 0}).x, 5, 1e-9);
    EXPECT_NEAR(c1->apply({45, 0}).y, 0, 1e-9);
    EXPECT_TRUE(text_path_glyph_transform(*cg, -85, 0));

    // A path without length may be refused or accepted, but in neither case may it place a glyph.
    auto dot = text_path_geometry(TextPath{"M5 5 L5 5", 0, false}, 0, 0);
    if (dot) {
        EXPECT_FALSE(text_path_glyph_transform(*dot, 0, 0));
    }
}

TEST(TextPath, LayoutOnAPath) {
    TextData t = plain_text("abc");
    t.style.decoration = TextDecoration::underline;
    t.path = TextPath{"M0 0 L30 0", 0, false};
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_TRUE(l.path);
    // Text on a path gets no decorations, although the style asks for an underline.
    EXPECT_TRUE(l.decorations.empty());
    ASSERT_EQ(l.glyphs.size(), 3u);
    EXPECT_NE(l.glyphs[0].transform, (Affine{{0, 0, 0, 0, 0, 0}}));
    // The first glyph's centre lands at arc length advance / 2 on the baseline.
    const auto& g0 = l.glyphs[0];
    Point c = g0.transform.apply({g0.x + g0.advance / 2, g0.y});
    EXPECT_NEAR(c.x, g0.advance / 2, 1e-9);
    EXPECT_NEAR(c.y, 0, 1e-9);
    // The third glyph's centre is past the end of the 30-unit path.
    EXPECT_EQ(l.glyphs[2].transform, (Affine{{0, 0, 0, 0, 0, 0}}));

    t.align_h = TextAlignH::right;  // the block lies before the start: nothing lands on the path
    for (const auto& g : text_shape_paragraphs(t, std::nullopt, std::nullopt).glyphs)
        EXPECT_EQ(g.transform, (Affine{{0, 0, 0, 0, 0, 0}}));

    // With a path that cannot be read the text shows no glyphs, but the layout still has one line.
    t.path = TextPath{"Mx", 0, false};
    auto bad = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    EXPECT_FALSE(bad.path);
    EXPECT_TRUE(bad.glyphs.empty());
    EXPECT_EQ(bad.lines.size(), 1u);
}

}  // namespace
}  // namespace zelto
