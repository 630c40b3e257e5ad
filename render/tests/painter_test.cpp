#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render_test_doc.hpp"
#include "zelto/render/painter.hpp"
#include "zelto/render/render.hpp"

namespace zelto {
namespace {

using test::DocBuilder;
using test::rgba;

using test::draw_on_clear;

TEST(Painter, DepthHiddenOpacityAndLayers) {
    DocBuilder b;
    NodeId r = b.rect(b.page, 0, 0, 4, 4, {1, 0, 0, 1});
    RenderCtx ctx;
    ctx.doc = &b.doc;
    Pixmap p = *Pixmap::create(4, 4);
    render_draw_node(ctx, p, r, {}, 257);
    EXPECT_EQ(test::alpha_sum(p), 0u);
    render_draw_node(ctx, p, r, {}, 256);
    EXPECT_EQ(rgba(p, 1, 1), "255,0,0,255");
    std::vector<NodeId> hidden{r};
    Pixmap q = *Pixmap::create(4, 4);
    ctx.hidden_ids = hidden;
    render_draw_node(ctx, q, r, {}, 0);
    EXPECT_EQ(test::alpha_sum(q), 0u);
    b.node(r).opacity = 0.5f;
    EXPECT_TRUE(render_node_needs_layer(b.node(r)));
    Pixmap half = draw_on_clear(b, 4, 4);
    EXPECT_NEAR(half.pixel(1, 1)[3], 128, 1);
    b.node(r).opacity = 0.9995f;
    EXPECT_FALSE(render_node_needs_layer(b.node(r)));
    b.node(r).opacity = 0;
    EXPECT_EQ(test::alpha_sum(draw_on_clear(b, 4, 4)), 0u);
}

TEST(Painter, GroupLayerOnlyWhenNeeded) {
    DocBuilder b;
    NodeId g = b.add(b.page, GroupKind{}, 0, 0, 10, 10, {0, 0, 0, 0});
    b.node(g).fills_mut().clear();
    b.rect(g, 0, 0, 6, 6, {1, 0, 0, 1});
    b.rect(g, 3, 3, 6, 6, {0, 0, 1, 1});
    EXPECT_FALSE(render_node_needs_layer(b.node(g)));  // passThrough, full opacity
    b.node(g).opacity = 0.5f;
    EXPECT_TRUE(render_node_needs_layer(b.node(g)));
    Pixmap p = draw_on_clear(b, 10, 10);
    // Through one layer the overlap shows blue at half opacity, not red showing through.
    EXPECT_EQ(p.pixel(4, 4)[0], 0);
    EXPECT_NEAR(p.pixel(4, 4)[2], 128, 1);
}

TEST(Painter, CullMarginCapped) {
    Node n = doc_node_new(1, RectangleKind{}, "r", 10, 10);
    DropShadow s;
    s.radius = 600;
    s.spread = 0;
    s.offset = {0, 0};
    n.effects_mut() = {Effect{s, true}};
    EXPECT_DOUBLE_EQ(render_node_effect_margin(n), 1200);
    Node g = doc_node_new(2, GroupKind{}, "g", 10, 10);
    InnerShadow in;
    in.radius = 3;
    in.offset = {1, 2};
    g.effects_mut() = {Effect{in, true}};
    EXPECT_DOUBLE_EQ(render_node_effect_margin(g), 9);
    n.effects_mut() = {Effect{in, true}};
    EXPECT_DOUBLE_EQ(render_node_effect_margin(n), 0);
}

TEST(Painter, WideLayerKeepsItsFarEndOnAWideTarget) {
    // A 16,200-unit layer with a shadow reaching 400 px on a 16,000-px target: the layer with
    // its margin is wider than the largest pixmap, so the margin shrinks, not the layer's end.
    DocBuilder b;
    NodeId r = b.rect(b.page, -100, 0, 16200, 4, {1, 0, 0, 1});
    DropShadow s;
    s.color = {0, 0, 1, 1};
    s.offset = {0, 400};
    s.radius = 0;
    b.node(r).effects_mut() = {Effect{s, true}};
    Pixmap p = draw_on_clear(b, 16000, 4);
    for (std::uint32_t x : {0u, 8000u, 15990u, 15999u}) EXPECT_EQ(rgba(p, x, 2), "255,0,0,255") << x;
    // A layer on a target as wide as the largest pixmap keeps no margin beside the target.
    b.node(r).transform = Affine::translate(-5000, 0);
    b.node(r).width = 30000;
    Pixmap q = draw_on_clear(b, kMaxPixmapSide, 2);
    for (std::uint32_t x : {0u, kMaxPixmapSide - 1}) EXPECT_EQ(rgba(q, x, 1), "255,0,0,255") << x;
}

TEST(Painter, ClipByRegionAndByRotatedMask) {
    DocBuilder b;
    NodeId f = b.add(b.page, FrameKind{}, 2, 2, 6, 6, {0, 1, 0, 1});
    b.node(f).clip = true;
    b.rect(f, -2, -2, 20, 20, {1, 0, 0, 1});
    Pixmap p = draw_on_clear(b, 12, 12);
    EXPECT_EQ(rgba(p, 3, 3), "255,0,0,255");
    EXPECT_EQ(rgba(p, 1, 1), "0,0,0,0");
    EXPECT_EQ(rgba(p, 9, 9), "0,0,0,0");
    // Rotated by 45 degrees: the corners of the axis box stay clear.
    b.node(f).transform = Affine::translate(20, 4) * Affine::rotate(std::numbers::pi / 4);
    b.node(f).width = b.node(f).height = 10;
    Pixmap q = draw_on_clear(b, 40, 24);
    EXPECT_EQ(rgba(q, 20, 10), "255,0,0,255");
    EXPECT_EQ(q.pixel(14, 5)[3], 0);
    EXPECT_EQ(q.pixel(26, 5)[3], 0);
    // A clipping frame off the target draws nothing.
    b.node(f).transform = Affine::translate(500, 500);
    EXPECT_EQ(test::alpha_sum(draw_on_clear(b, 12, 12)), 0u);
}

TEST(Painter, MaskRuns) {
    struct Case {
        MaskType type;
        Color mask_fill;
        float mask_opacity;
        int want_alpha;  // of the masked red square inside the mask
    };
    for (auto [type, fill, opacity, want] : std::to_array<Case>({{MaskType::alpha, {0, 0, 0, 1}, 1, 255},
                                                                 {MaskType::alpha, {0, 0, 0, 1}, 0.5f, 128},
                                                                 {MaskType::vector, {0, 0, 0, 0}, 1, 255},
                                                                 {MaskType::luminance, {1, 1, 1, 1}, 1, 255},
                                                                 {MaskType::luminance, {0, 0, 0, 1}, 1, 0}})) {
        DocBuilder b;
        NodeId g = b.add(b.page, GroupKind{}, 0, 0, 20, 20, {0, 0, 0, 0});
        b.node(g).fills_mut().clear();
        NodeId m = b.rect(g, 5, 5, 10, 10, fill);
        b.node(m).is_mask = true;
        b.node(m).mask_type = type;
        b.node(m).opacity = opacity;
        b.rect(g, 0, 0, 20, 20, {1, 0, 0, 1});
        Pixmap p = draw_on_clear(b, 20, 20);
        EXPECT_NEAR(p.pixel(10, 10)[3], want, 1) << int(type);
        EXPECT_EQ(p.pixel(2, 2)[3], 0) << int(type);  // outside the mask
    }
}

TEST(Painter, MaskEdgeCases) {
    DocBuilder b;
    NodeId g = b.add(b.page, GroupKind{}, 0, 0, 20, 20, {0, 0, 0, 0});
    b.node(g).fills_mut().clear();
    NodeId m = b.rect(g, 5, 5, 10, 10, {0, 0, 0, 1});
    b.node(m).is_mask = true;
    NodeId hidden = b.rect(g, 0, 0, 1, 1, {0, 0, 0, 1});
    b.node(hidden).is_mask = true;
    b.node(hidden).visible = false;
    b.rect(g, 0, 0, 20, 20, {1, 0, 0, 1});
    Pixmap p = draw_on_clear(b, 20, 20);
    // The hidden mask ends the first run: the red square after it is unmasked.
    EXPECT_EQ(p.pixel(2, 2)[3], 255);
    // A mask that is the last child masks nothing and draws nothing.
    DocBuilder c;
    NodeId g2 = c.add(c.page, GroupKind{}, 0, 0, 20, 20, {0, 0, 0, 0});
    c.node(g2).fills_mut().clear();
    c.rect(g2, 0, 0, 4, 4, {1, 0, 0, 1});
    NodeId last = c.rect(g2, 10, 10, 4, 4, {0, 0, 1, 1});
    c.node(last).is_mask = true;
    Pixmap q = draw_on_clear(c, 20, 20);
    EXPECT_EQ(rgba(q, 1, 1), "255,0,0,255");
    EXPECT_EQ(q.pixel(12, 12)[3], 0);
}

TEST(Painter, NestedMasksAllocateByTheirBoundsNotTheTarget) {
    // A crafted chain of nested masked groups: each run's buffers are the mask's reach on the
    // target, so the render stays small and quick even on a large target.
    DocBuilder b;
    NodeId parent = b.page;
    for (int i = 0; i < 40; ++i) {
        NodeId g = b.add(parent, GroupKind{}, 0, 0, 8, 8, {0, 0, 0, 0});
        b.node(g).fills_mut().clear();
        NodeId m = b.rect(g, 0, 0, 8, 8, {0, 0, 0, 1});
        b.node(m).is_mask = true;
        NodeId inner = b.add(g, GroupKind{}, 0, 0, 8, 8, {0, 0, 0, 0});
        b.node(inner).fills_mut().clear();
        parent = inner;
    }
    b.rect(parent, 0, 0, 8, 8, {1, 0, 0, 1});
    RenderOptions o;
    o.background = Color{0, 0, 0, 0};
    auto p = render_page(b.doc, b.page, {0, 0, 1, 8000, 8000}, o);
    ASSERT_TRUE(p);
    EXPECT_EQ(rgba(*p, 4, 4), "255,0,0,255");
    EXPECT_EQ(p->pixel(100, 100)[3], 0);
}

TEST(Painter, OutlineView) {
    DocBuilder b;
    NodeId r = b.rect(b.page, 2, 2, 10, 10, {1, 0, 0, 1});
    RenderOptions o;
    o.outline_all = true;
    auto p = render_page(b.doc, b.page, {0, 0, 1, 16, 16}, o);  // white page: dark outlines
    EXPECT_EQ(rgba(*p, 7, 7), "255,255,255,255");   // no fill
    EXPECT_LT(p->pixel(2, 7)[0], 200);               // the left edge hairline
    b.node(r).visible = false;
    o.outline_hidden = true;
    p = render_page(b.doc, b.page, {0, 0, 1, 16, 16}, o);
    EXPECT_LT(p->pixel(2, 7)[0], 200);
    o.outline_hidden = false;
    p = render_page(b.doc, b.page, {0, 0, 1, 16, 16}, o);
    EXPECT_EQ(rgba(*p, 2, 7), "255,255,255,255");
}

TEST(Painter, StrokesInsideRingAndLines) {
    DocBuilder b;
    NodeId r = b.rect(b.page, 0, 0, 20, 20, {0, 0, 0, 0});
    b.node(r).fills_mut().clear();
    b.node(r).strokes_mut() = {doc_solid_paint({0, 0, 1, 1})};
    b.node(r).stroke_mut().weight = 4;
    b.node(r).stroke_mut().align = StrokeAlign::Inside;
    Pixmap p = draw_on_clear(b, 24, 24);
    EXPECT_EQ(rgba(p, 1, 10), "0,0,255,255");
    EXPECT_EQ(p.pixel(10, 10)[3], 0);  // the ring leaves the middle clear
    EXPECT_EQ(p.pixel(21, 10)[3], 0);  // nothing outside
    NodeId l = b.add(b.page, LineKind{}, 0, 22, 20, 0, {0, 0, 0, 0});
    b.node(l).fills_mut().clear();
    b.node(l).strokes_mut() = {doc_solid_paint({1, 0, 0, 1})};
    b.node(l).stroke_mut().weight = 2;
    b.node(l).stroke_mut().align = StrokeAlign::Inside;  // ignored: lines are centred
    Pixmap q = draw_on_clear(b, 24, 24);
    EXPECT_EQ(rgba(q, 10, 21), "255,0,0,255");
    EXPECT_EQ(rgba(q, 10, 22), "255,0,0,255");
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

TEST(PainterEffects, BlurredLayerInAWindowMatchesTheWholeRender) {
    // A window onto part of a blurred layer (as a band or a panned strip draws it) gets the
    // pixels of the whole render: content left of the window still blurs into it, and the blur
    // beyond its right edge is still worked out on the way.
    test::DocBuilder b;
    NodeId g = b.add(b.page, GroupKind{}, 100, 50, 200, 150, {0, 0, 0, 0});
    b.node(g).fills_mut().clear();
    b.rect(g, 0, 0, 200, 150, {0.9f, 0.3f, 0.1f, 1});
    b.rect(g, 50, 40, 60, 40, {0.1f, 0.2f, 0.9f, 1});
    RenderOptions o;
    o.background = Color{0, 0, 0, 0};
    struct Case {
        const char* what;
        Blur blur;
    };
    for (const auto& c : std::vector<Case>{
             {"fine", Blur{.radius = 20}},
             {"coarse", Blur{.radius = 200}},
             {"progressive", Blur{.radius = 120, .blur_type = BlurType::progressive, .start_radius = 4}},
         }) {
        b.node(g).effects_mut() = {Effect{LayerBlur{c.blur}, true}};
        auto whole = render_page(b.doc, b.page, {0, 0, 1, 700, 600}, o);
        auto window = render_page(b.doc, b.page, {131, 71, 1, 185, 110}, o);
        ASSERT_TRUE(whole && window);
        std::size_t differ = 0;
        for (std::uint32_t y = 0; y < 110; ++y)
            for (std::uint32_t x = 0; x < 185; ++x)
                differ += !std::equal(window->pixel(x, y), window->pixel(x, y) + 4, whole->pixel(x + 131, y + 71));
        EXPECT_EQ(differ, 0u) << c.what;
    }
}

TEST(PainterEffects, DropShadowUnderAndLayerBlurSoftens) {
    test::DocBuilder b;
    NodeId r = b.rect(b.page, 10, 10, 20, 20, {1, 0, 0, 1});
    DropShadow s;
    s.color = {0, 0, 0, 1};
    s.offset = {6, 6};
    s.radius = 0;
    b.node(r).effects_mut() = {Effect{s, true}};
    RenderOptions o;
    o.background = Color{0, 0, 0, 0};
    auto p = render_page(b.doc, b.page, {0, 0, 1, 40, 40}, o);
    EXPECT_EQ(test::rgba(*p, 20, 20), "255,0,0,255");  // the layer over its shadow
    EXPECT_EQ(test::rgba(*p, 33, 33), "0,0,0,255");    // the shadow beyond it
    EXPECT_EQ(p->pixel(5, 5)[3], 0);
    LayerBlur blur;
    blur.radius = 8;
    b.node(r).effects_mut() = {Effect{blur, true}};
    p = render_page(b.doc, b.page, {0, 0, 1, 40, 40}, o);
    EXPECT_GT(p->pixel(8, 20)[3], 0);    // blurred beyond the edge
    EXPECT_LT(p->pixel(10, 20)[3], 255);
}

}  // namespace
}  // namespace zelto
