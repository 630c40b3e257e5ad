#include <gtest/gtest.h>

#include <cmath>

#include "render_test_doc.hpp"
#include "zelto/render/painter.hpp"
#include "zelto/render/render.hpp"
#include "zelto/render/shadow_image.hpp"

namespace zelto {
namespace {

using test::DocBuilder;
using test::rgba;

OutlinePath square_path() {
    BezPath p;
    p.move_to({5, 5});
    p.line_to({15, 5});
    p.line_to({15, 15});
    p.line_to({5, 15});
    p.close_path();
    return {p, false};
}

std::uint8_t alpha(const Pixmap& p, std::uint32_t x, std::uint32_t y) { return p.pixel(x, y)[3]; }

using test::draw_on_clear;

TEST(ShadowGeometry, InnerShadowForPath) {
    const OutlinePath sq = square_path();
    const Shadow plain{.color = Color{0, 0, 0, 1}, .offset = {0, 0}, .radius = 0, .spread = 0};
    auto empty = render_inner_shadow_for_path(sq, 20, 20, {}, 1, plain);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(test::alpha_sum(*empty), 0u);

    struct Case {
        Point offset;
        double spread;
        double scale;
        std::uint32_t left_end, right_start;  // shadowed columns of row 10: [5, left_end) and [right_start, 15)
    };
    for (auto [offset, spread, scale, left_end, right_start] :
         std::to_array<Case>({{{5, 0}, 0, 1, 10, 15}, {{0, 0}, 2, 1, 7, 13}, {{2, 0}, 0, 2, 9, 15}, {{1, 0}, 1, 1, 7, 15}})) {
        Shadow s = plain;
        s.offset = offset;
        s.spread = spread;
        auto img = render_inner_shadow_for_path(sq, 20, 20, {}, scale, s);
        ASSERT_TRUE(img.has_value());
        for (std::uint32_t x = 5; x < 15; ++x)
            EXPECT_EQ(alpha(*img, x, 10), x < left_end || x >= right_start ? 255 : 0)
                << "x " << x << " offset " << offset.x << " spread " << spread;
        EXPECT_EQ(alpha(*img, 2, 10), 0);  // never outside the shape
        EXPECT_EQ(alpha(*img, 17, 10), 0);
    }
    Shadow bad = plain;
    bad.offset = {INFINITY, 0};
    EXPECT_FALSE(render_inner_shadow_for_path(sq, 20, 20, {}, 1, bad).has_value());
    bad = plain;
    bad.spread = NAN;  // counts as no spread
    EXPECT_EQ(test::alpha_sum(*render_inner_shadow_for_path(sq, 20, 20, {}, 1, bad)), 0u);
}

TEST(ShadowGeometry, DropShadowFromSpreadOutline) {
    Pixmap layer = *Pixmap::create(20, 20);
    for (std::uint32_t y = 5; y < 15; ++y)
        for (std::uint32_t x = 5; x < 15; ++x) std::fill_n(layer.pixel(x, y), 4, std::uint8_t(128));
    ShadowSource src;
    src.layer = &layer;
    src.spread_outline = std::vector<OutlinePath>{square_path()};
    Shadow s{.color = Color{0, 0, 1, 1}, .offset = {1, 0}, .radius = 0, .spread = 2, .show_behind = true};
    auto geo = render_drop_shadow(src, s);
    ASSERT_TRUE(geo.has_value());
    // From the outline: full coverage grown by 2 and moved by 1, whatever the layer's alpha.
    EXPECT_EQ(rgba(*geo, 4, 10), "0,0,255,255");
    EXPECT_EQ(rgba(*geo, 17, 10), "0,0,255,255");
    EXPECT_EQ(alpha(*geo, 3, 10), 0);
    EXPECT_EQ(alpha(*geo, 18, 10), 0);
    // Without an outline (or without spread) the layer's own pixels are grown instead.
    src.spread_outline.reset();
    auto pix = render_drop_shadow(src, s);
    EXPECT_EQ(alpha(*pix, 10, 10), 128);
    EXPECT_EQ(alpha(*pix, 4, 10), 128);
    // Not shown behind: cut by the knockout coverage where there is one, else by the layer itself.
    s.show_behind = false;
    s.spread = 0;
    auto by_layer = render_drop_shadow(src, s);
    EXPECT_EQ(alpha(*by_layer, 10, 10), 64);  // 128 cut by the complement of 128
    src.knockout = render_paths_coverage(std::vector<OutlinePath>{square_path()}, 0, {}, 20, 20);
    auto by_outline = render_drop_shadow(src, s);
    EXPECT_EQ(alpha(*by_outline, 10, 10), 0);
    EXPECT_EQ(alpha(*by_outline, 15, 10), 128);
}

TEST(ShadowGeometry, ShadowSourceChoosesOutlines) {
    DocBuilder b;
    NodeId r = b.rect(b.page, 0, 0, 10, 10, {1, 0, 0, 1});
    Pixmap layer = *Pixmap::create(10, 10);
    DropShadow s;
    s.spread = 2;
    s.show_behind = true;
    b.node(r).effects_mut() = {Effect{s, true}};
    ShadowSource src = render_shadow_source(b.doc, b.node(r), layer, {}, 1);
    EXPECT_TRUE(src.spread_outline.has_value());
    EXPECT_FALSE(src.knockout.has_value());
    // The only fill is fully transparent: no outline to spread, the layer's pixels are grown.
    b.node(r).fills_mut()[0].opacity = 0;
    EXPECT_FALSE(render_shadow_source(b.doc, b.node(r), layer, {}, 1).spread_outline.has_value());
    s.spread = 0;
    s.show_behind = false;
    b.node(r).effects_mut() = {Effect{s, true}};
    src = render_shadow_source(b.doc, b.node(r), layer, {}, 1);
    EXPECT_FALSE(src.spread_outline.has_value());
    ASSERT_TRUE(src.knockout.has_value());  // every visible fill counts for the knockout
    EXPECT_EQ(alpha(*src.knockout, 5, 5), 255);
}

TEST(ShadowGeometry, PainterDrawsGeometricShadows) {
    DocBuilder b;
    NodeId r = b.rect(b.page, 10, 10, 20, 20, {1, 0, 0, 0.5f});
    DropShadow d;
    d.color = {0, 0, 0, 1};
    d.offset = {0, 0};
    d.radius = 0;
    d.spread = 0;
    d.show_behind = false;
    b.node(r).effects_mut() = {Effect{d, true}};
    // Cut away under the whole painted outline, not just by the node's half alpha.
    EXPECT_EQ(rgba(draw_on_clear(b, 40, 40), 20, 20), "128,0,0,128");
    d.show_behind = true;
    b.node(r).effects_mut() = {Effect{d, true}};
    EXPECT_EQ(rgba(draw_on_clear(b, 40, 40), 20, 20), "128,0,0,192");  // the shadow takes the node's own alpha

    // Spread from the outline: 3 units beyond the edge on every side.
    b.node(r).fills_mut()[0] = doc_solid_paint({1, 0, 0, 1});
    d.spread = 3;
    b.node(r).effects_mut() = {Effect{d, true}};
    Pixmap spread = draw_on_clear(b, 40, 40);
    EXPECT_EQ(rgba(spread, 7, 20), "0,0,0,255");
    EXPECT_EQ(spread.pixel(6, 20)[3], 0);
    EXPECT_EQ(rgba(spread, 7, 7), "0,0,0,255");  // square corner

    // Inner shadow from the fill geometry: a 5-unit band along the left edge, over the fill.
    InnerShadow in;
    in.color = {0, 0, 1, 1};
    in.offset = {5, 0};
    in.radius = 0;
    b.node(r).effects_mut() = {Effect{in, true}};
    Pixmap inner = draw_on_clear(b, 40, 40);
    EXPECT_EQ(rgba(inner, 12, 20), "0,0,255,255");
    EXPECT_EQ(rgba(inner, 16, 20), "255,0,0,255");
    EXPECT_EQ(inner.pixel(8, 20)[3], 0);
    // A hidden inner shadow draws nothing.
    b.node(r).effects_mut() = {Effect{in, false}};
    EXPECT_EQ(rgba(draw_on_clear(b, 40, 40), 12, 20), "255,0,0,255");
}

}  // namespace
}  // namespace zelto
