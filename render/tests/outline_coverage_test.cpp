/*
 * Checks the coverage masks drawn from outlines grown or shrunk by a spread, the cache of spread
 * outlines, and the rules for which nodes have an outline at all. The coverage tests place edges
 * on whole pixels, so a column is either 0 or 255 unless a shift is meant to split it. The node
 * tests build one document and edit its nodes between calls, so each expectation depends on the
 * edits before it and the order of the steps matters.
 */
#include <gtest/gtest.h>

#include "render_test_doc.hpp"
#include "zelto/render/outline_coverage.hpp"

namespace zelto {
namespace {

using test::DocBuilder;
using test::rect_path;

std::uint8_t alpha(const Pixmap& p, std::uint32_t x, std::uint32_t y) { return p.pixel(x, y)[3]; }

TEST(OutlineCoverage, SpreadGrowsAndErodes) {
    const std::vector<OutlinePath> square{{rect_path(5, 5, 15, 15), false}};
    struct Case {
        double spread;
        Affine t;
        std::uint32_t first_in, last_in;  // covered columns along row 10
    };
    // The square spans x 5 to 15, columns 5 to 14. Spread 2 makes it 3 to 17, columns 3 to 16, and
    // -2 makes it 7 to 13, columns 7 to 12. Spread is measured before the transform: doubling
    // about (5, 5) gives 5 to 25, and spread 1 then adds 2 pixels a side, columns 3 to 26. A tiny
    // negative spread must not dim the edge columns.
    for (auto [spread, t, first, last] : std::to_array<Case>({{0, {}, 5, 14},
                                                              {2, {}, 3, 16},
                                                              {-2, {}, 7, 12},
                                                              {1, Affine::translate(5, 5) * Affine::scale(2, 2) * Affine::translate(-5, -5), 3, 26},
                                                              {-1e-9, {}, 5, 14}})) {
        auto cov = render_paths_coverage(square, spread, t, 40, 40);
        ASSERT_TRUE(cov.has_value());
        const std::uint32_t row = 10;
        EXPECT_EQ(alpha(*cov, first, row), 255) << spread;
        EXPECT_EQ(alpha(*cov, last, row), 255) << spread;
        // first and last are inclusive, so the columns just outside them must be empty, with no
        // soft edge.
        EXPECT_EQ(alpha(*cov, first - 1, row), 0) << spread;
        EXPECT_EQ(alpha(*cov, last + 1, row), 0) << spread;
        EXPECT_EQ(cov->pixel(first, row)[0], 255) << "coverage is white";
    }
    // A grown square keeps its corners square (miter joins).
    auto grown = render_paths_coverage(square, 2, {}, 20, 20);
    // Pixel (3, 3) is the outermost corner of the grown square; a round or bevel join would cover
    // it only in part.
    EXPECT_EQ(alpha(*grown, 3, 3), 255);
    // A target of zero width gives no coverage.
    EXPECT_FALSE(render_paths_coverage(square, 0, {}, 0, 5).has_value());
    // A singular transform ignores the spread: the plain coverage is the result.
    const Affine flat{{1, 0, 0, 0, 0, 3}};
    EXPECT_EQ(render_paths_coverage(square, 3, flat, 20, 20)->data, render_paths_coverage(square, 0, flat, 20, 20)->data);
}

TEST(OutlineCoverage, ErosionShrinksTheUnionOfSelfOverlaps) {
    BezPath two = rect_path(2, 2, 12, 18);
    // The parts span x 2 to 12 and 8 to 18, so their union is 2 to 18 and shrinks to 4 to 16.
    // Eroding along each part's own edges would also clear 6 to 10 around x = 8 and 10 to 14
    // around x = 12, emptying columns 9 and 11 checked below.
    two.append(rect_path(8, 2, 18, 18));
    const std::vector<OutlinePath> paths{{two, false}};
    auto cov = render_paths_coverage(paths, -2, {}, 20, 20);
    ASSERT_TRUE(cov.has_value());
    EXPECT_EQ(alpha(*cov, 11, 10), 255);  // inside both parts: no band where the parts overlap
    EXPECT_EQ(alpha(*cov, 9, 10), 255);
    EXPECT_EQ(alpha(*cov, 3, 10), 0);
    EXPECT_EQ(alpha(*cov, 4, 10), 255);
    EXPECT_EQ(alpha(*cov, 16, 10), 0);
}

TEST(OutlineCoverage, SpreadOutlinesAreCached) {
    // The cache outlives a single call, so entries left by other renders must go before the entry
    // count below can be exact.
    render_spread_cache_clear();
    const std::vector<OutlinePath> square{{rect_path(5, 5, 15, 15), false}};
    // Builds are compared with this starting value, so the test doesn't rely on clearing to reset
    // the counter.
    const auto before = render_spread_cache_stats().builds;
    auto a = render_paths_coverage(square, 2, {}, 20, 20);
    auto b = render_paths_coverage(square, 2, Affine::translate(1.5, 0), 20, 20);  // same scale: same entry
    EXPECT_EQ(render_spread_cache_stats().builds, before + 1);
    auto c = render_paths_coverage(square, 2, Affine::scale(3, 3), 60, 60);  // another resolution
    EXPECT_EQ(render_spread_cache_stats().builds, before + 2);
    // One entry for scale 1, shared by a and b, and one for scale 3.
    EXPECT_EQ(render_spread_cache_stats().entries, 2u);
    ASSERT_TRUE(a && b && c);
    // The grown left edge moves from 3 to 4.5, so column 3 is empty, column 4 half covered and
    // column 5 full.
    EXPECT_EQ(alpha(*b, 3, 10), 0);
    EXPECT_NEAR(alpha(*b, 4, 10), 128, 2);  // shifted by 1.5: the edge halves a pixel
    EXPECT_EQ(alpha(*b, 5, 10), 255);
}

TEST(PaintedOutline, WhichNodesHaveOne) {
    DocBuilder b;
    NodeId r = b.rect(b.page, 0, 0, 10, 10, {1, 0, 0, 1});
    // The last argument decides which paints count towards the outline.
    auto one = render_painted_outline(b.doc, b.node(r), render_paint_visible_opaque);
    ASSERT_TRUE(one.has_value());
    ASSERT_EQ(one->size(), 1u);
    EXPECT_FALSE((*one)[0].even_odd);

    // A fill at opacity 0 fails the opaque test but passes render_paint_visible, so the choice of
    // test changes the answer for the same node.
    b.node(r).fills_mut()[0].opacity = 0;
    EXPECT_FALSE(render_painted_outline(b.doc, b.node(r), render_paint_visible_opaque).has_value());
    EXPECT_TRUE(render_painted_outline(b.doc, b.node(r), render_paint_visible).has_value());

    // An inside stroke adds its ring, filled even-odd.
    b.node(r).fills_mut()[0].opacity = 1;
    b.node(r).strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
    b.node(r).stroke_mut().weight = 2;
    b.node(r).stroke_mut().align = StrokeAlign::Inside;
    auto both = render_painted_outline(b.doc, b.node(r), render_paint_visible);
    // The fill comes first and the stroke second, so index 1 is the stroke in the checks below.
    ASSERT_EQ(both->size(), 2u);
    EXPECT_TRUE((*both)[1].even_odd);
    b.node(r).stroke_mut().align = StrokeAlign::Center;
    EXPECT_FALSE((*render_painted_outline(b.doc, b.node(r), render_paint_visible))[1].even_odd);

    // A line has no fill region: only its stroke counts.
    NodeId l = b.add(b.page, LineKind{}, 0, 0, 10, 0, {0, 0, 0, 1});
    b.node(l).strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
    auto line = render_painted_outline(b.doc, b.node(l), render_paint_visible);
    ASSERT_EQ(line->size(), 1u);

    // Groups, pages, unclipped containers with children and stroked text have no outline of their own.
    NodeId g = b.add(b.page, GroupKind{}, 0, 0, 10, 10, {1, 1, 1, 1});
    b.rect(g, 0, 0, 5, 5, {1, 1, 1, 1});
    EXPECT_FALSE(render_painted_outline(b.doc, b.node(g), render_paint_visible));
    EXPECT_FALSE(render_painted_outline(b.doc, b.node(b.page), render_paint_visible));
    NodeId f = b.add(b.page, FrameKind{}, 0, 0, 10, 10, {1, 1, 1, 1});
    b.node(f).clip = false;
    NodeId child = b.rect(f, 0, 0, 5, 5, {1, 1, 1, 1});
    EXPECT_FALSE(render_painted_outline(b.doc, b.node(f), render_paint_visible));
    // Clipping or having no visible child is each enough for an outline, as no child can then
    // paint outside the frame.
    b.node(f).clip = true;
    EXPECT_TRUE(render_painted_outline(b.doc, b.node(f), render_paint_visible));
    // Clipping goes off again so that the hidden child alone decides the result.
    b.node(f).clip = false;
    b.node(child).visible = false;
    EXPECT_TRUE(render_painted_outline(b.doc, b.node(f), render_paint_visible));

    NodeId t = b.add(b.page, TextData{}, 0, 0, 10, 10, {0, 0, 0, 1});
    EXPECT_TRUE(render_painted_outline(b.doc, b.node(t), render_paint_visible));
    // Text without strokes has an outline; adding a stroke takes it away.
    b.node(t).strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
    EXPECT_FALSE(render_painted_outline(b.doc, b.node(t), render_paint_visible));
}

TEST(PaintedOutline, KnockoutRule) {
    DocBuilder b;
    NodeId r = b.rect(b.page, 0, 0, 10, 10, {1, 0, 0, 1});
    Node& n = b.node(r);
    EXPECT_FALSE(render_shadow_knockout_outline(b.doc, n));  // no shadow to cut
    DropShadow behind;
    // A shadow shown behind the layer is not cut out, so no knockout outline is needed.
    behind.show_behind = true;
    n.effects_mut() = {Effect{behind, true}};
    EXPECT_FALSE(render_shadow_knockout_outline(b.doc, n));
    DropShadow cut;
    n.effects_mut() = {Effect{cut, true}};
    EXPECT_TRUE(render_shadow_knockout_outline(b.doc, n));
    // A switched-off shadow counts as no shadow.
    n.effects_mut() = {Effect{cut, false}};
    EXPECT_FALSE(render_shadow_knockout_outline(b.doc, n));

    // An effect added next to a cutting shadow, and whether the knockout outline must survive it.
    struct Case {
        Effect extra;
        bool outline;
    };
    Texture loose;
    Texture clipped;
    clipped.clip_to_shape = true;
    Texture still;
    still.radius = 0;
    LayerBlur blur;
    LayerBlur none;
    none.radius = 0;
    // Active effects that change the painted edge, an unclipped texture or a layer blur, rule the
    // outline out. Switched off, clipped to the shape or with radius 0, they leave the edge in
    // place and the outline stays.
    for (auto [extra, want] : std::to_array<Case>({{Effect{loose, true}, false},
                                                   {Effect{loose, false}, true},
                                                   {Effect{clipped, true}, true},
                                                   {Effect{still, true}, true},
                                                   {Effect{blur, true}, false},
                                                   {Effect{none, true}, true}})) {
        // The whole list is replaced in each round, so no effect carries over from the case
        // before.
        n.effects_mut() = {Effect{cut, true}, extra};
        EXPECT_EQ(render_shadow_knockout_outline(b.doc, n).has_value(), want) << extra.kind.index();
    }
}

}  // namespace
}  // namespace zelto
