/*
 * Checks how paints become pixels, partly by calling the shader, placement, table and coverage
 * helpers directly and partly by rendering a small page and reading single pixels back. The direct
 * calls pin exact numbers such as a scale, an offset or an alpha, while the page renders show that
 * the same paints survive the full path from a node's fills to the pixmap. Page renders here use
 * default options, so a pixel that nothing painted reads as opaque white. Pixmaps handed straight
 * to the flat helpers start out clear, so there the alpha shows what was drawn.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "render_test_doc.hpp"
#include "zelto/render/fill.hpp"
#include "zelto/render/flat.hpp"
#include "zelto/render/paint_shader.hpp"
#include "zelto/render/render.hpp"

namespace zelto {
namespace {

using test::DocBuilder;
using test::rgba;

TEST(PaintShader, SolidRules) {
    Document doc = doc_new_document("d");
    Paint p = doc_solid_paint({0.5f, 0.5f, 0.5f, 1});
    // NaN is in the list because every ordered comparison with it is false, so a test like op <= 0
    // alone would let it through.
    for (float op : {0.0f, -1.0f, std::nanf("")}) {
        p.opacity = op;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(render_paint_shader(p, 1, 1, 1, doc, 0)));
    }
    p.opacity = 1.5f;
    EXPECT_FLOAT_EQ(std::get<SolidShader>(render_paint_shader(p, 1, 1, 1, doc, 0)).color.a, 1);
    // One component out of range discards the whole colour rather than being clamped: the valid
    // 0.5 alpha goes too, and the result is opaque black.
    p = doc_solid_paint({1.2f, 0.5f, 0.5f, 0.5f});
    auto c = std::get<SolidShader>(render_paint_shader(p, 1, 1, 1, doc, 0)).color;
    EXPECT_EQ(c, (Color{0, 0, 0, 1}));
}

TEST(PaintShader, ImagePlacement) {
    ImagePaint ip;
    ip.scale_mode = ScaleMode::fill;
    // Fill takes the larger ratio, max(200/100, 200/50) = 4, so the picture becomes 400 wide and
    // is centred at (200 - 400) / 2 = -100.
    Affine t = render_image_paint_transform(ip, 100, 50, 200, 200);
    EXPECT_DOUBLE_EQ(t.a(), 4);
    EXPECT_DOUBLE_EQ(t.e(), -100);
    EXPECT_DOUBLE_EQ(t.f(), 0);
    ip.scale_mode = ScaleMode::fit;
    // Fit takes the smaller ratio, 2, so the picture is 100 high and is centred at (200 - 100) / 2
    // = 50.
    t = render_image_paint_transform(ip, 100, 50, 200, 200);
    EXPECT_DOUBLE_EQ(t.a(), 2);
    EXPECT_DOUBLE_EQ(t.f(), 50);
    ip.scale_mode = ScaleMode::tile;
    // A tile scale that is zero, negative or NaN counts as 1; a zero scale would give a transform
    // that cannot be inverted.
    for (double s : {0.0, -2.0, std::nan("")}) {
        ip.scale = s;
        EXPECT_NEAR(render_image_paint_transform(ip, 100, 50, 200, 200).a(), 1, 1e-12);
    }
    ip.scale = 1;
    // Rotation counts quarter turns, so 1 swaps the sides of the 100 x 50 picture.
    ip.rotation = 1;
    // Turned clockwise: the picture's top-left ends at the top-right of the 50 x 100 box.
    Point tl = render_image_paint_transform(ip, 100, 50, 200, 200).apply({0, 0});
    EXPECT_NEAR(tl.x, 50, 1e-4);
    EXPECT_NEAR(tl.y, 0, 1e-4);
    ip.rotation = 0;
    ip.scale_mode = ScaleMode::crop;
    // With d = 1 and the rest zero the determinant is 0, so this crop cannot be used and the
    // placement must equal that of fill.
    ip.crop = Affine{{0, 0, 0, 1, 0, 0}};  // a = 0: cover crop
    Affine cover = render_image_paint_transform(ip, 100, 50, 200, 200);
    ip.scale_mode = ScaleMode::fill;
    Affine fill = render_image_paint_transform(ip, 100, 50, 200, 200);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(cover.m[std::size_t(i)], fill.m[std::size_t(i)], 1e-9);
}

// The distance in a diamond is |x| + |y|, measured in handle lengths from the centre. The table's
// corner lies at about 1 + 1 = 2, well past the last stop at 1. In the drawn box, pixel (20, 20)
// has its middle 0.025 off on each axis, so it is 5% of the way to blue and red stays near 242.
TEST(PaintShader, DiamondLookup) {
    Gradient g{GradientKind::diamond, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {}};
    auto lut = render_diamond_lut(g, 1);
    ASSERT_TRUE(lut);
    EXPECT_GT(lut->pixel(128, 128)[0], 250);  // centre: first stop
    EXPECT_GT(lut->pixel(255, 128)[2], 250);  // at the to handle: last stop
    EXPECT_GT(lut->pixel(0, 0)[2], 250);      // beyond: last stop (pad)
    // Drawn: the centre of the box red, its corner blue.
    DocBuilder b;
    NodeId r = b.rect(b.page, 0, 0, 40, 40, {0, 0, 0, 1});
    b.node(r).fills_mut() = {Paint{g}};
    auto p = render_page(b.doc, b.page, {0, 0, 1, 40, 40}, {});
    EXPECT_GT(p->pixel(20, 20)[0], 240);
    EXPECT_GT(p->pixel(1, 1)[2], 240);
}

TEST(PaintShader, GradientsAcrossTheBox) {
    DocBuilder b;
    NodeId r = b.rect(b.page, 0, 0, 100, 10, {0, 0, 0, 1});
    // Pixel 50 has its middle at 50.5 of 100, so red is 255 * 0.495, about 126.
    b.node(r).fills_mut() = {Paint{Gradient{GradientKind::linear, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}, {0, 0.5}, {1, 0.5}, {0, 1}, {}}}};
    auto p = render_page(b.doc, b.page, {0, 0, 1, 100, 10}, {});
    EXPECT_GT(p->pixel(1, 5)[0], 245);
    EXPECT_GT(p->pixel(98, 5)[2], 245);
    EXPECT_NEAR(p->pixel(50, 5)[0], 127, 3);
    // Angular: angle 0 towards the to handle, growing towards the width handle.
    b.node(r).width = 100;
    // The box is made square so that equal angles on the page are equal shares of the gradient.
    b.node(r).height = 100;
    b.node(r).fills_mut() = {Paint{Gradient{GradientKind::angular, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {}}}};
    p = render_page(b.doc, b.page, {0, 0, 1, 100, 100}, {});
    // Row 52 lies just below the centre line, on the side of the width handle. Just above that
    // line the angle is almost a full turn and the colour would be the last stop, blue.
    EXPECT_GT(p->pixel(95, 52)[0], 240);                      // just past angle 0
    EXPECT_NEAR(p->pixel(5, 50)[0], 127, 6);                 // half a turn
    EXPECT_NEAR(p->pixel(50, 95)[0], 191, 6);                // a quarter turn, towards the width handle
}

// An image fill draws the document's own picture: the stored PNG bytes go through the decoder.
// Without the picture in the document (another document, or a wrong key) nothing is drawn.
TEST(PaintShader, ImagesDrawTheDocumentsPictures) {
    Pixmap pic = *Pixmap::create(2, 1);
    // One red and one blue RGBA pixel. Fit scales them by 20 to 40 x 20, which covers rows 10 to
    // 30 of the box, so row 20 runs through the middle.
    pic.data = {255, 0, 0, 255, 0, 0, 255, 255};
    DocBuilder b;
    NodeId r = b.rect(b.page, 0, 0, 40, 40, {0, 0, 0, 1});
    ImagePaint ip;
    ip.scale_mode = ScaleMode::fit;
    ip.image = test::add_picture(b.doc, pic);
    b.node(r).fills_mut() = {Paint{ip}};
    auto p = render_page(b.doc, b.page, {0, 0, 1, 40, 40}, {});
    EXPECT_GT(p->pixel(5, 20)[0], 200);  // two pixels scaled up smoothly: red on the left
    EXPECT_GT(p->pixel(35, 20)[2], 200);  // blue on the right
    EXPECT_GT(p->pixel(20, 0)[1], 240);  // fit: nothing above the picture but the smoothed edge

    // The node keeps its image key in this copy, but the index no longer has an entry for it.
    Document without = b.doc;
    without.image_index = std::map<std::string, ImageEntry>{};
    p = render_page(without, b.page, {0, 0, 1, 40, 40}, {});
    EXPECT_EQ(rgba(*p, 5, 20), "255,255,255,255");
    ip.image = "no-such-picture";
    b.node(r).fills_mut() = {Paint{ip}};
    p = render_page(b.doc, b.page, {0, 0, 1, 40, 40}, {});
    EXPECT_EQ(rgba(*p, 5, 20), "255,255,255,255");
}

TEST(PaintShader, PatternTilesAndSelfReference) {
    DocBuilder b;
    NodeId src = b.rect(b.page, 500, 500, 10, 10, {1, 0, 0, 1});
    NodeId r = b.rect(b.page, 0, 0, 40, 40, {0, 0, 0, 1});
    PatternPaint pp;
    pp.source = src;
    // The 10-unit source plus a gap of 10 repeats every 20 units: 5 falls in the source, 15 in the
    // gap and 25 in the next source.
    pp.spacing = {10, 10};
    b.node(r).fills_mut() = {Paint{pp}};
    auto p = render_page(b.doc, b.page, {0, 0, 1, 40, 40}, {});
    EXPECT_EQ(rgba(*p, 5, 5), "255,0,0,255");
    EXPECT_EQ(rgba(*p, 15, 5), "255,255,255,255");
    EXPECT_EQ(rgba(*p, 25, 25), "255,0,0,255");
    // The cell would be 10 + 3990 = 4000 by 10 + 990 = 1000 pixels. The longer side is held to
    // 2048 and the other shrinks by the same factor: 1000 * 2048 / 4000 = 512.
    auto tile = render_pattern_tile(b.doc, PatternPaint{src, PatternTile::grid, 1, {3990, 990}, PatternAlign::start}, 10,
                                    10, 1, 0);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->tile->width, 2048u);
    EXPECT_EQ(tile->tile->height, 512u);
    // A source whose own fill is a pattern of itself stops instead of recursing.
    PatternPaint self;
    self.source = src;
    b.node(src).fills_mut() = {Paint{self}};
    b.node(r).fills_mut() = {Paint{self}};
    p = render_page(b.doc, b.page, {0, 0, 1, 40, 40}, {});
    // Only the return is checked, not the pixels: what matters is that the render ends.
    EXPECT_TRUE(p);
}

TEST(FillPaints, BlendModesAndOrder) {
    DocBuilder b;
    NodeId r = b.rect(b.page, 0, 0, 4, 4, {0, 0, 0, 1});
    Paint under = doc_solid_paint({0.5f, 0.2f, 0.2f, 1});
    Paint add = doc_solid_paint({0.25f, 0.25f, 0.25f, 1});
    // plusLighter adds the channels: 0.5 + 0.25 = 0.75 gives 191 and 0.2 + 0.25 = 0.45 gives 115.
    add.blend = BlendMode::plusLighter;
    b.node(r).fills_mut() = {under, add};
    auto p = render_page(b.doc, b.page, {0, 0, 1, 4, 4}, {});
    EXPECT_NEAR(p->pixel(1, 1)[0], 191, 1);
    EXPECT_NEAR(p->pixel(1, 1)[1], 115, 1);
    Paint dark = doc_solid_paint({0.75f, 0.75f, 0.75f, 1});
    dark.blend = BlendMode::plusDarker;
    b.node(r).fills_mut() = {doc_solid_paint({0.5f, 0.5f, 0.5f, 1}), dark};
    p = render_page(b.doc, b.page, {0, 0, 1, 4, 4}, {});
    EXPECT_NEAR(p->pixel(1, 1)[0], 64, 1);  // 0.5 + 0.75 - 1
    // Fills are painted in list order, so the last one ends on top.
    b.node(r).fills_mut() = {doc_solid_paint({1, 0, 0, 1}), doc_solid_paint({0, 1, 0, 1})};
    p = render_page(b.doc, b.page, {0, 0, 1, 4, 4}, {});
    EXPECT_EQ(rgba(*p, 1, 1), "0,255,0,255");
    // Hue blend: a red fill over blue keeps blue's saturation and luminosity but takes red's hue;
    // a swapped channel order would give a blue-ish result.
    Paint hue = doc_solid_paint({1, 0, 0, 1});
    hue.blend = BlendMode::hue;
    b.node(r).fills_mut() = {doc_solid_paint({0, 0, 1, 1}), hue};
    p = render_page(b.doc, b.page, {0, 0, 1, 4, 4}, {});
    EXPECT_GT(p->pixel(1, 1)[0], p->pixel(1, 1)[2]);
}

TEST(Flat, ColoursAndCoverageBlend) {
    // A gradient without stops still has a flat colour, black with the paint's opacity as alpha,
    // whereas an image paint has none.
    Paint g{Gradient{GradientKind::linear, {}, {}, {}, {}, {}}, 0.5f};
    auto c = render_paint_flat_color(g);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->r, 0);
    EXPECT_FLOAT_EQ(c->a, 0.5f);
    EXPECT_FALSE(render_paint_flat_color(Paint{ImagePaint{}}));
    Pixmap p = *Pixmap::create(4, 4);
    std::fill(p.data.begin(), p.data.end(), 0);
    p.pixel(1, 1)[0] = 100;
    // The rectangle is given by its edges, left, top, right and bottom, so it covers half of pixel
    // (1, 1): red becomes 100 * 0.5 + 255 * 0.5, rounded to 178.
    render_blend_rect_coverage(p, {1, 1, 1.5, 2}, {1, 1, 1, 1});
    EXPECT_EQ(p.pixel(1, 1)[0], std::uint8_t(100 * 0.5 + 255 * 0.5 + 0.5));
    EXPECT_EQ(p.pixel(1, 1)[3], 128);
    Pixmap q = *Pixmap::create(2, 2);
    // Covers 0.25 x 0.25 = 0.0625 of the pixel, which gives an alpha of 16.
    render_blend_rect_coverage(q, {0.25, 0.25, 0.5, 0.5}, {1, 0, 0, 1});
    EXPECT_EQ(q.pixel(0, 0)[3], std::uint8_t(255 * 0.0625 + 0.5));
}

// Colour components outside 0..1 or NaN stick at the nearest byte instead of wrapping.
TEST(Flat, CoverageColourOutOfRangeSaturates) {
    struct Case { FlatColor colour; std::array<std::uint8_t, 3> want; };
    // Converting a float that is NaN or out of range to an integer is undefined in C++, so the
    // limit has to be applied before the conversion.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto [colour, want] : std::to_array<Case>({{{2, -1, nan, 1}, {255, 0, 0}},
                                                    {{1e30f, 0.5f, -1e30f, 1}, {255, 128, 0}}})) {
        Pixmap p = *Pixmap::create(2, 2);
        render_blend_rect_coverage(p, {0, 0, 2, 2}, colour);
        EXPECT_EQ(p.pixel(1, 1)[0], want[0]);
        EXPECT_EQ(p.pixel(1, 1)[1], want[1]);
        EXPECT_EQ(p.pixel(1, 1)[2], want[2]);
        // Painting the same colour at half alpha over its own result must change nothing, which
        // also takes the out-of-range values through the mixing path.
        render_blend_rect_coverage(p, {0, 0, 2, 2}, {colour.r, colour.g, colour.b, 0.5f});
        EXPECT_EQ(p.pixel(0, 0)[0], want[0]);
    }
}

TEST(Flat, CoverageEstimates) {
    // A quarter sweep keeps 0.25 of the ellipse, an ellipse fills pi / 4 of its box, and a hole of
    // half the radius leaves 1 - 0.25 = 0.75: about 0.147 in all.
    Node e = doc_node_new(1, EllipseKind{0, std::numbers::pi / 2, 0.5}, "e", 10, 10);
    EXPECT_NEAR(render_shape_coverage(e), 0.25 * std::numbers::pi / 4 * 0.75, 1e-6);
    TextData t;
    t.characters = "ab cd";
    t.style.font_size = 10;
    // 0.03 of the 100 x 20 box is 60 square units of ink.
    EXPECT_NEAR(render_text_ink_coverage(t, 100, 20), 0.03, 1e-6);
}

TEST(Flat, SmallRectFastPathAndGreekedText) {
    DocBuilder b;
    NodeId r = b.rect(b.page, 0, 0, 4, 4, {1, 0, 0, 1});
    Pixmap p = *Pixmap::create(8, 8);
    EXPECT_TRUE(render_small_rect_fast(p, b.node(r), {}));
    EXPECT_EQ(rgba(p, 1, 1), "255,0,0,255");
    b.node(r).fills_mut() = {Paint{ImagePaint{}}};
    Pixmap q = *Pixmap::create(8, 8);
    // A refusal must come before any pixel is written, or drawing the node another way afterwards
    // would paint over leftovers.
    EXPECT_FALSE(render_small_rect_fast(q, b.node(r), {}));
    EXPECT_EQ(test::alpha_sum(q), 0u);
    // Whitespace-only text greeks to nothing.
    TextData t;
    t.characters = "   ";
    NodeId tn = b.add(b.page, t, 0, 0, 40, 10, {0, 0, 0, 1});
    Pixmap g = *Pixmap::create(40, 10);
    render_text_greeked(g, b.node(tn), {}, {-10, -5, 50, 15});
    EXPECT_EQ(test::alpha_sum(g), 0u);
    t.characters = "hello";
    // The node was built from the earlier text, so the changed value has to be assigned to it
    // again.
    b.node(tn).kind = t;
    // The pixmap is still clear here, so the alpha found next comes from this call alone.
    render_text_greeked(g, b.node(tn), {}, {-10, -5, 50, 15});
    EXPECT_GT(test::alpha_sum(g), 0u);
}

TEST(Flat, ApproxSubtreeOfRotatedSquare) {
    DocBuilder b;
    NodeId r = b.rect(b.page, 0, 0, 10, 10, {1, 1, 1, 1});
    RenderCtx ctx;
    ctx.doc = &b.doc;
    Pixmap p = *Pixmap::create(30, 30);
    Affine t = Affine::translate(15, 1) * Affine::rotate(std::numbers::pi / 4);
    // The turned square has an area of 100 inside an upright box of side 10 * sqrt(2), whose area
    // is 200. Its coverage of 100 / 200 becomes the alpha, 128, and pixel (15, 8) is at the middle
    // of that box.
    render_subtree_approx(ctx, p, b.node(r), t, std::nullopt, 1.0f, 0);
    // The box of the turned square is drawn at half the alpha.
    EXPECT_NEAR(p.pixel(15, 8)[3], 128, 2);
}

}  // namespace
}  // namespace zelto
