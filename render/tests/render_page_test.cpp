/*
 * Checks the pixels, sizes and band splitting of page and node-list rendering, and the bounds and
 * backdrop reach taken from a document. The tests build a scene with DocBuilder, render it and
 * probe single pixels or whole buffers. The band tests render the same scene whole and in bands
 * and demand identical bytes, after asserting that the plan really splits the image. TBB's thread
 * limit is process-wide, so those tests hold it in scoped objects.
 */
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <cmath>

#include "render_test_doc.hpp"
#include "zelto/render/bounds.hpp"
#include "zelto/render/fill.hpp"
#include "zelto/render/render.hpp"

namespace zelto {
namespace {

using test::DocBuilder;
using test::rgba;

TEST(RenderPage, ChannelOrderIsRgba) {
    // Red must land in byte 0 and blue in byte 2 whatever order the rasteriser keeps.
    DocBuilder b;
    b.rect(b.page, 0, 0, 5, 5, {1, 0, 0, 1});
    b.rect(b.page, 5, 0, 5, 5, {0, 0, 1, 1});
    b.rect(b.page, 0, 5, 5, 5, {0, 1, 0, 0.5f});
    auto pix = render_page(b.doc, b.page, {0, 0, 1, 10, 10}, {});
    ASSERT_TRUE(pix);
    EXPECT_EQ(rgba(*pix, 2, 2), "255,0,0,255");
    EXPECT_EQ(rgba(*pix, 7, 2), "0,0,255,255");
    // Half-transparent green over the white page.
    const std::uint8_t* g = pix->pixel(2, 7);
    // Half of white's 255 is 127.5, so either rounding passes. Green stays 255 because both layers
    // have it full, and the opaque page keeps alpha at 255.
    EXPECT_NEAR(g[0], 128, 1);
    EXPECT_EQ(g[1], 255);
    EXPECT_NEAR(g[2], 128, 1);
    EXPECT_EQ(g[3], 255);
}

TEST(RenderPage, BackgroundAndLightOutlines) {
    DocBuilder b;
    RenderOptions o;
    o.background = Color{2, 0, 0, 1};  // out of range: opaque black
    auto pix = render_page(b.doc, b.page, {0, 0, 1, 4, 4}, o);
    EXPECT_EQ(rgba(*pix, 1, 1), "0,0,0,255");
    // An unknown page still gives an image, fully transparent, so callers can't take a returned
    // image as proof that the page exists.
    auto missing = render_page(b.doc, 999999, {0, 0, 1, 3, 3}, {});
    ASSERT_TRUE(missing);
    EXPECT_EQ(test::alpha_sum(*missing), 0u);
    // A zero size is raised to one pixel instead of failing.
    auto zero = render_page(b.doc, b.page, {0, 0, 1, 0, 0}, {});
    EXPECT_EQ(zero->width, 1u);
}

TEST(RenderPage, FocusDrawsOneNodeOnlyOnItsPage) {
    DocBuilder b;
    NodeId a = b.rect(b.page, 0, 0, 4, 4, {1, 0, 0, 1});
    b.rect(b.page, 4, 0, 4, 4, {0, 0, 1, 1});
    RenderOptions o;
    o.focus = a;
    // The clear background replaces the builder's white page, so a pixel that nothing drew reads
    // as all zeros.
    o.background = Color{0, 0, 0, 0};
    auto pix = render_page(b.doc, b.page, {0, 0, 1, 8, 4}, o);
    EXPECT_EQ(rgba(*pix, 1, 1), "255,0,0,255");
    EXPECT_EQ(rgba(*pix, 6, 1), "0,0,0,0");
    o.focus = 424242;  // missing: the whole page
    pix = render_page(b.doc, b.page, {0, 0, 1, 8, 4}, o);
    EXPECT_EQ(rgba(*pix, 6, 1), "0,0,255,255");
}

TEST(RenderPage, RasterizeNodesSizes) {
    DocBuilder b;
    NodeId a = b.rect(b.page, 0, 0, 10, 10, {1, 0, 0, 1});
    struct Case {
        Rect bounds;
        double scale;
        std::uint32_t w;
    };
    // Width is the scaled box rounded up, with a tolerance: 10.0000005 stays 10 where a plain
    // ceiling gives 11. An empty box still gets one pixel. Scales of zero, below zero or NaN count
    // as 1, and 100 is cut to 64, so one unit becomes 64 pixels.
    for (auto [bounds, scale, w] : std::to_array<Case>({{{0, 0, 10, 10}, 1, 10},
                                                       {{0, 0, 10 + 5e-7, 10}, 1, 10},
                                                       {{0, 0, 0, 10}, 1, 1},
                                                       {{0, 0, 10, 10}, 0, 10},
                                                       {{0, 0, 10, 10}, -3, 10},
                                                       {{0, 0, 10, 10}, std::nan(""), 10},
                                                       {{0, 0, 1, 1}, 100, 64}})) {
        auto pix = render_rasterize_nodes(b.doc, {a}, bounds, scale, 0);
        ASSERT_TRUE(pix);
        EXPECT_EQ(pix->width, w);
    }
    // A side may be 16384 pixels at most; a larger one is refused, not shrunk, and so is a box
    // with a NaN edge.
    EXPECT_FALSE(render_rasterize_nodes(b.doc, {a}, {0, 0, 16385, 1}, 1, 0));
    EXPECT_TRUE(render_rasterize_nodes(b.doc, {a}, {0, 0, 16384, 1}, 1, 0));
    EXPECT_FALSE(render_rasterize_nodes(b.doc, {a}, {std::nan(""), 0, 1, 1}, 1, 0));
}

TEST(RenderPage, BandPlan) {
    DocBuilder b;
    struct Case {
        std::uint32_t w, h, count;
    };
    // Pixel count alone doesn't decide: 4000x150 has 600,000 pixels against 240,000 for 600x400,
    // yet stays whole. Eight bands would leave it about 19 rows each.
    for (auto [w, h, count] : std::to_array<Case>({{1000, 1000, 8}, {600, 400, 1}, {4000, 150, 1}}))
        EXPECT_EQ(render_band_plan(b.doc, {0, 0, 1, w, h}, 8).count, count) << w << "x" << h;
    EXPECT_EQ(render_band_plan(b.doc, {0, 0, 1, 1000, 1000}, 8).rows, 125u);
    NodeId r = b.rect(b.page, 0, 0, 10, 10, {1, 0, 0, 1});
    b.node(r).effects_mut() = {Effect{BackgroundBlur{Blur{100}}, true}};
    EXPECT_EQ(render_band_plan(b.doc, {0, 0, 1, 1000, 1000}, 8).count, 1u);  // margin 153 > 125 rows
}

// Builds 60 overlapping, translucent layers at repeatable places. Positions and sizes are
// fractional, so edges are antialiased and a small shift between two renders shows up in the
// bytes. For i = 4 the layer is a rectangle at 148.5, 212.25 with a stroke of weight 2 and a
// second, gradient fill.
DocBuilder busy_scene() {
    DocBuilder b;
    for (int i = 0; i < 60; ++i) {
        double x = (i * 37) % 900, y = (i * 53) % 900;
        NodeId id = i % 3 == 0 ? b.add(b.page, EllipseKind{}, x + 0.3, y + 0.7, 90.5, 70.25,
                                      {float(i % 5) / 5, 0.4f, 0.8f, 0.8f})
                               : b.rect(b.page, x + 0.5, y + 0.25, 120.3, 60.6, {0.2f, float(i % 7) / 7, 0.5f, 0.7f});
        Node& n = b.node(id);
        n.corners_mut().radii = {6, 6, 6, 6};
        n.strokes_mut() = {doc_solid_paint({0.13f, 0.13f, 0.13f, 1})};
        n.stroke_mut().weight = 1 + i % 3;
        n.stroke_mut().align = StrokeAlign::Center;
        if (i % 4 == 0) n.fills_mut().push_back(Paint{Gradient{GradientKind::linear, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}},
                                                         {0, 0}, {1, 1}, {0, 1}, {}},
                                                0.6f});
    }
    return b;
}

TEST(RenderPage, BandsMatchFullRender) {
    DocBuilder b = busy_scene();
    RenderTarget t{3.5, -2.25, 1.0, 1000, 1000};
    // The limit lasts until this object is destroyed at the end of the test.
    tbb::global_control pool(tbb::global_control::max_allowed_parallelism, 8);
    auto full = render_page(b.doc, b.page, t, {});
    auto bands = render_parallel_bands(b.doc, b.page, t, {});
    ASSERT_TRUE(full && bands);
    // Without a real split the comparison would set one whole render against another and prove
    // nothing about bands.
    EXPECT_EQ(render_band_plan(b.doc, t, 8).count, 8u);
    std::size_t diff = 0, first = 0;
    for (std::size_t i = 0; i < full->data.size(); ++i)
        if (full->data[i] != bands->data[i] && diff++ == 0) first = i;
    // 4000 is the bytes in a row, 1000 pixels of 4, and must follow the target's width. Index 8010
    // would read as row 2, column 2.
    EXPECT_EQ(diff, 0u) << "first at row " << first / 4000 << " col " << first % 4000 / 4 << " " << int(full->data[first]) << " vs " << int(bands->data[first]);
    // With a backdrop margin the bands overlap and are cropped; pixels still agree.
    NodeId r = b.rect(b.page, 2000, 2000, 10, 10, {1, 0, 0, 1});
    // The node lies outside the target, yet the plan gets a margin: it is given the whole
    // document, so a blur that can't be seen here still widens the bands.
    b.node(r).effects_mut() = {Effect{BackgroundBlur{Blur{20}}, true}};
    EXPECT_GT(render_band_plan(b.doc, t, 8).margin, 0u);
    full = render_page(b.doc, b.page, t, {});
    bands = render_parallel_bands(b.doc, b.page, t, {});
    ASSERT_TRUE(full && bands);
    EXPECT_TRUE(full->data == bands->data);
}

TEST(RenderPage, BandsMatchFullRenderForSampledFillsAtFractionalScales) {
    DocBuilder b;
    // The pattern's source ellipse sits near 500, 500, outside the window at each scale below;
    // even at 3.3 the window is only about 248 units wide. The pattern must draw without its
    // source in view.
    test::add_sampled_fills(b, 0, 0);
    tbb::global_control pool(tbb::global_control::max_allowed_parallelism, 8);
    for (double scale : {9.7, 13.37, 3.3}) {
        RenderTarget t{-0.37, 0.21, scale, 820, 660};
        ASSERT_GT(render_band_plan(b.doc, t, 8).count, 1u);
        auto full = render_page(b.doc, b.page, t, {});
        auto bands = render_parallel_bands(b.doc, b.page, t, {});
        ASSERT_TRUE(full && bands);
        EXPECT_EQ(test::bytes_differing(*full, *bands), 0u) << scale;
    }
}

// A node list (what an export draws) goes in bands too when the image is large, with the same pixels
// as one piece drawn on one thread, a backdrop margin included.
TEST(RenderPage, RasterizedNodesInBandsMatchOnePiece) {
    DocBuilder b = busy_scene();
    NodeId r = b.rect(b.page, 300, 300, 40, 40, {1, 0, 0, 1});
    b.node(r).effects_mut() = {Effect{BackgroundBlur{Blur{20}}, true}};
    // The blurred rectangle was added last, so it comes after the busy layers in this list and has
    // them as its backdrop.
    const std::vector<NodeId> ids = doc_node(b.doc, b.page)->children;
    const Rect box{3.5, -2.25, 1003.5, 997.75};
    for (double scale : {1.0, 0.73}) {
        // This target only feeds the plan check. It repeats the size expected from the box, 1000
        // pixels at scale 1 and 730 at 0.73, and must change along with the box.
        const RenderTarget t{box.x0, box.y0, scale, std::uint32_t(std::ceil(1000 * scale)), std::uint32_t(std::ceil(1000 * scale))};
        ASSERT_GT(render_band_plan(b.doc, t, 8).count, 1u) << scale;
        std::optional<Pixmap> one, bands;
        {
            // Each limit has its own block because TBB applies the smallest one alive; were this
            // one still held below, the second render would also be limited to one thread.
            tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
            one = render_rasterize_nodes(b.doc, ids, box, scale, 0);
        }
        {
            tbb::global_control pool(tbb::global_control::max_allowed_parallelism, 8);
            bands = render_rasterize_nodes(b.doc, ids, box, scale, 0);
        }
        ASSERT_TRUE(one && bands) << scale;
        EXPECT_EQ(test::bytes_differing(*one, *bands), 0u) << scale;
    }
}

TEST(RenderPage, FailedBandFailsTheWholeRender) {
    // The join must not hand out an image with a transparent hole where a band belongs.
    std::vector<std::optional<Pixmap>> bands;
    for (int i = 0; i < 3; ++i) {
        bands.push_back(Pixmap::create(8, 4));
        std::fill(bands.back()->data.begin(), bands.back()->data.end(), 255);
    }
    // Three bands of 4 rows make 12, but the image has 11, so the last band gives only 3 rows.
    auto joined = render_join_bands(bands, 8, 11, 4);
    ASSERT_TRUE(joined);
    // The sum is reached only if all 88 pixels are opaque, so a gap of even one row would show.
    EXPECT_EQ(test::alpha_sum(*joined), 8u * 11 * 255);
    bands[1].reset();
    EXPECT_FALSE(render_join_bands(bands, 8, 11, 4));
    // A band of the wrong width, 7 instead of 8, is refused just like an absent one.
    bands[1] = Pixmap::create(7, 4);
    EXPECT_FALSE(render_join_bands(bands, 8, 11, 4));
}

TEST(RenderPage, HugeShapesAtHighZoomArePreClipped) {
    DocBuilder b;
    // A circle a million units wide at zoom 64: coordinates far beyond the fixed-point range.
    NodeId e = b.add(b.page, EllipseKind{}, -1e6, -1e6, 2e6, 2e6, {0, 0, 1, 1});
    (void)e;
    // At scale 64 the 64 pixels cover a single unit, from -5 to -4, while the circle's left edge
    // is about 64 million pixels away.
    RenderTarget t{-5, -5, 64, 64, 64};  // a window near the centre: fully inside
    auto pix = render_page(b.doc, b.page, t, {});
    ASSERT_TRUE(pix);
    EXPECT_EQ(rgba(*pix, 0, 0), "0,0,255,255");
    EXPECT_EQ(rgba(*pix, 63, 63), "0,0,255,255");
    // Near the left edge of the circle: half inside.
    RenderTarget edge{-1e6 - 0.5, -0.5, 64, 64, 64};
    // The window starts half a unit left of the circle, so the edge falls at column 32: column 0
    // shows the page and column 63 the fill.
    pix = render_page(b.doc, b.page, edge, {});
    EXPECT_EQ(rgba(*pix, 0, 32), "255,255,255,255");
    EXPECT_EQ(rgba(*pix, 63, 32), "0,0,255,255");
}

TEST(RenderBounds, BackdropReachAndPageBounds) {
    DocBuilder b;
    NodeId f = b.add(b.page, FrameKind{}, 100, 50, 200, 200, {1, 1, 1, 1});
    NodeId g = b.add(f, FrameKind{}, 10, 20, 100, 100, {1, 1, 1, 1});
    NodeId r = b.rect(g, 1, 2, 10, 10, {1, 0, 0, 1});
    auto pb = render_node_page_bounds(b.doc, r);
    ASSERT_TRUE(pb);
    // The offsets of the nested frames add up: 100 + 10 + 1 across and 50 + 20 + 2 down.
    EXPECT_DOUBLE_EQ(pb->x0, 111);
    EXPECT_DOUBLE_EQ(pb->y0, 72);
    EXPECT_FALSE(render_node_page_bounds(b.doc, 777777));
    EXPECT_EQ(render_backdrop_reach(b.doc.nodes, 0), 0);
    BackgroundBlur blur{Blur{12}};
    b.node(r).effects_mut() = {Effect{blur, true}};
    EXPECT_DOUBLE_EQ(render_backdrop_reach(b.doc.nodes, 0), 12);
    blur.blur_type = BlurType::progressive;
    // The start radius counts as well as the blur's own 12, and the larger one wins: 30, not the
    // sum of 42.
    blur.start_radius = 30;
    b.node(r).effects_mut() = {Effect{blur, true}};
    b.node(r).visible = false;  // hidden nodes still count
    EXPECT_DOUBLE_EQ(render_backdrop_reach(b.doc.nodes, 0), 30);
    b.node(g).effects_mut() = {Effect{Glass{}, true}};
    // Asked of the single effect, because the reach over all nodes would still be at least the 30
    // of the hidden rectangle.
    EXPECT_DOUBLE_EQ(render_effect_backdrop_reach(b.node(g).effects()[0]), 16);
}

}  // namespace
}  // namespace zelto
