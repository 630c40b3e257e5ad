#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cmath>
#include <limits>
#include <stop_token>

#include "render_test_doc.hpp"
#include "zelto/render/backdrop.hpp"
#include "zelto/render/blur.hpp"
#include "zelto/render/render.hpp"

namespace zelto {
namespace {

using test::DocBuilder;
using test::rgba;

Pixmap filled(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> px) {
    Pixmap p = *Pixmap::create(w, h);
    for (std::size_t i = 0; i < p.data.size(); i += 4) std::copy(px.begin(), px.end(), p.data.begin() + std::ptrdiff_t(i));
    return p;
}

Effect blur(double radius, bool visible = true) { return Effect{BackgroundBlur{Blur{radius}}, visible}; }

TEST(Backdrop, NeedsBackdropAndMargin) {
    EXPECT_FALSE(render_node_needs_backdrop(std::vector<Effect>{}));
    EXPECT_FALSE(render_node_needs_backdrop(std::vector<Effect>{Effect{Glass{}, false}}));
    EXPECT_FALSE(render_node_needs_backdrop(std::vector<Effect>{blur(0)}));
    EXPECT_FALSE(render_node_needs_backdrop(std::vector<Effect>{blur(5, false), Effect{DropShadow{}, true}}));
    EXPECT_TRUE(render_node_needs_backdrop(std::vector<Effect>{blur(5)}));
    Glass flat;
    flat.refraction = 0;
    flat.frost = 0;  // reaches nothing, yet still shows what lies behind
    EXPECT_TRUE(render_node_needs_backdrop(std::vector<Effect>{Effect{flat, true}}));
    EXPECT_EQ(render_backdrop_margin(std::vector<Effect>{Effect{flat, true}}, 1), 0u);

    struct Case {
        double radius, scale;
        std::uint32_t want;
    };
    for (auto [radius, scale, want] : std::to_array<Case>(
             {{10, 2, 33}, {2000, 1, 2048}, {NAN, 1, 0}, {0, 1, 0}, {1, 0.1, 4}, {10, INFINITY, 0}}))
        EXPECT_EQ(render_backdrop_margin(std::vector<Effect>{blur(radius)}, scale), want) << radius << " " << scale;
    EXPECT_EQ(render_backdrop_margin(std::vector<Effect>{blur(2), blur(10), blur(40, false)}, 1), 18u);
}

TEST(Backdrop, CropAndRegionWrite) {
    const Pixmap src = filled(10, 10, {255, 255, 255, 255});
    auto crop = render_pixmap_crop(src, -5, -5, 10, 10);
    ASSERT_TRUE(crop.has_value());
    EXPECT_EQ(rgba(*crop, 4, 9), "0,0,0,0");
    EXPECT_EQ(rgba(*crop, 9, 4), "0,0,0,0");
    EXPECT_EQ(rgba(*crop, 5, 5), "255,255,255,255");
    EXPECT_EQ(rgba(*crop, 9, 9), "255,255,255,255");
    EXPECT_FALSE(render_pixmap_crop(src, 0, 0, 0, 4));
    EXPECT_FALSE(render_pixmap_crop(src, std::numeric_limits<std::int32_t>::min(), 0, 4, 4));
    EXPECT_FALSE(render_pixmap_crop(src, 0, 0, 1u << 29, 4));
    EXPECT_EQ(test::alpha_sum(*render_pixmap_crop(src, 100, 0, 4, 4)), 0u);

    // Through a mask: 0 keeps, 255 replaces, 128 mixes white over black to 128.
    CoverageMask mask{0, 0, 3, 1, {0, 255, 128}};
    Pixmap dst = filled(5, 1, {0, 0, 0, 255});
    render_write_region(dst, 1, 0, filled(3, 1, {255, 255, 255, 255}), &mask, 0, 0);
    EXPECT_EQ(rgba(dst, 0, 0), "0,0,0,255");
    EXPECT_EQ(rgba(dst, 1, 0), "0,0,0,255");
    EXPECT_EQ(rgba(dst, 2, 0), "255,255,255,255");
    EXPECT_EQ(rgba(dst, 3, 0), "128,128,128,255");
    EXPECT_EQ(rgba(dst, 4, 0), "0,0,0,255");
    // The mask is read at (column + mask x, row + mask y), 0 outside it.
    dst = filled(5, 1, {0, 0, 0, 255});
    render_write_region(dst, 0, 0, filled(3, 1, {255, 255, 255, 255}), &mask, 1, 0);
    EXPECT_EQ(rgba(dst, 0, 0), "255,255,255,255");
    EXPECT_EQ(rgba(dst, 2, 0), "0,0,0,255");
    // Without a mask only the overlap is copied, wherever the source lies.
    dst = filled(5, 1, {0, 0, 0, 255});
    render_write_region(dst, -2, 0, filled(3, 1, {9, 9, 9, 9}), nullptr, 0, 0);
    EXPECT_EQ(rgba(dst, 0, 0), "9,9,9,9");
    EXPECT_EQ(rgba(dst, 1, 0), "0,0,0,255");
    render_write_region(dst, 7, 0, filled(3, 1, {9, 9, 9, 9}), nullptr, 0, 0);
}

TEST(Backdrop, FlattenThroughLayers) {
    const Pixmap black = filled(4, 4, {0, 0, 0, 255});
    auto same = render_flatten_through_layers(black, nullptr, 3, 3);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->data, black.data);

    // A half-opacity layer over white: opaque black becomes mid grey.
    const Pixmap white = filled(20, 20, {255, 255, 255, 255});
    BackdropLink layer{5, 5, nullptr, nullptr, &white, 0.5f, BlendMode::normal, 0};
    auto grey = render_flatten_through_layers(black, &layer, 0, 0);
    ASSERT_TRUE(grey.has_value());
    EXPECT_NEAR(grey->pixel(1, 1)[0], 127, 1);
    EXPECT_EQ(grey->pixel(1, 1)[3], 255);

    // The layer's mask scales the image first (in the layer's own pixel grid).
    CoverageMask half{5, 5, 10, 10, std::vector<std::uint8_t>(100, 0)};
    half.data[2 * 10 + 2] = 255;  // layer pixel (2, 2)
    layer.mask = &half;
    layer.opacity = 1;
    auto masked = render_flatten_through_layers(black, &layer, 1, 1);
    EXPECT_EQ(rgba(*masked, 1, 1), "0,0,0,255");
    EXPECT_EQ(rgba(*masked, 0, 0), "255,255,255,255");

    // A copied region is written back through its mask, then flattened further down.
    CoverageMask all{0, 0, 20, 20, std::vector<std::uint8_t>(400, 255)};
    BackdropLink copied{2, 0, &all, &layer, &white, 1, BlendMode::normal, 1};
    layer.mask = nullptr;
    layer.opacity = 0.5f;
    auto down = render_flatten_through_layers(black, &copied, 0, 0);
    ASSERT_TRUE(down.has_value());
    EXPECT_NEAR(down->pixel(0, 0)[0], 127, 1);

    // Positions that overflow give nothing.
    BackdropLink far{std::numeric_limits<std::int32_t>::max(), 0, nullptr, nullptr, &white, 1, BlendMode::normal, 0};
    EXPECT_FALSE(render_flatten_through_layers(black, &far, 1, 0));
    // A capture is the crop flattened the same way.
    auto cap = render_capture_backdrop(black, &layer, 0, 0, 4, 4);
    EXPECT_NEAR(cap->pixel(2, 2)[0], 127, 1);
}

TEST(Backdrop, BackdropEffectsImage) {
    // Backdrop: 20-pixel margin around a 20x20 layer; left half black, right half white.
    Pixmap backdrop = *Pixmap::create(60, 60);
    for (std::uint32_t y = 0; y < 60; ++y)
        for (std::uint32_t x = 0; x < 60; ++x) {
            std::fill_n(backdrop.pixel(x, y), 3, std::uint8_t(x < 30 ? 0 : 255));
            backdrop.pixel(x, y)[3] = 255;
        }
    Node n = doc_node_new(1, RectangleKind{}, "r", 20, 20);
    const OutlinePath shape = test::box_outline(0, 0, 10, 20);  // the layer's left half
    EXPECT_FALSE(render_backdrop_effects(n, shape, backdrop, 20, 20, 20, {}, 1));  // no effect: no image
    n.effects_mut() = {blur(4)};
    EXPECT_FALSE(render_backdrop_effects(n, shape, backdrop, -1, 20, 20, {}, 1));
    auto one = render_backdrop_effects(n, shape, backdrop, 20, 20, 20, {}, 1);
    ASSERT_TRUE(one.has_value());
    ASSERT_EQ(one->width, 20u);
    EXPECT_EQ(rgba(*one, 0, 10), "0,0,0,255");  // far from the split
    EXPECT_GT(one->pixel(9, 10)[0], 20);         // the split's light bleeds in
    EXPECT_EQ(one->pixel(15, 10)[3], 0);         // outside the shape
    // A second blur is composited over the first; an unblurred one (radius 0) is skipped.
    n.effects_mut() = {blur(4), blur(0), blur(8)};
    auto two = render_backdrop_effects(n, shape, backdrop, 20, 20, 20, {}, 1);
    n.effects_mut() = {blur(8)};
    auto eight = render_backdrop_effects(n, shape, backdrop, 20, 20, 20, {}, 1);
    EXPECT_EQ(two->data, eight->data);  // opaque over opaque: the later one shows
    EXPECT_FALSE(render_backdrop_effects(n, shape, backdrop, 20, 0, 20, {}, 1));
}

// A render's stop reaches inside one layer's effects: a large blur or glass is the longest stretch of a
// render without a layer boundary, and a window closing waits for it.
TEST(Backdrop, EffectsEndWithNoImageOnceAStopIsAsked) {
    Pixmap backdrop = filled(60, 60, {0, 0, 0, 255});
    for (std::uint32_t y = 0; y < 60; ++y) std::fill_n(backdrop.pixel(30, y), 4 * 30, std::uint8_t(255));
    const OutlinePath shape = test::box_outline(0, 0, 20, 20);
    std::stop_source asked;
    const std::stop_token stopped = asked.get_token();
    asked.request_stop();
    const std::stop_token running = std::stop_source().get_token();
    Glass glass;
    glass.frost = 8;
    for (const Effect& e : {blur(8), Effect{glass, true}}) {
        Node n = doc_node_new(1, RectangleKind{}, "r", 20, 20);
        n.effects_mut() = {e};
        EXPECT_TRUE(render_backdrop_effects(n, shape, backdrop, 20, 20, 20, {}, 1, &running).has_value());
        EXPECT_FALSE(render_backdrop_effects(n, shape, backdrop, 20, 20, 20, {}, 1, &stopped).has_value());
    }
    // The blurs themselves: a stopped one leaves its image unfinished (here untouched), for the caller to drop.
    for (const double sigma : {4.0, 80.0}) {
        Pixmap image = backdrop;
        render_gaussian_blur_coarse(image, sigma, 0, 0, &stopped);
        EXPECT_EQ(image.data, backdrop.data) << sigma;
        render_gaussian_blur_coarse(image, sigma, 0, 0, &running);
        EXPECT_NE(image.data, backdrop.data) << sigma;
    }
}

Pixmap draw(const DocBuilder& b, std::uint32_t w, std::uint32_t h) {
    return *render_page(b.doc, b.page, {0, 0, 1, w, h}, {});
}

TEST(Backdrop, PainterBlursWhatLiesBehind) {
    DocBuilder b;  // white page
    b.rect(b.page, 0, 0, 20, 40, {0, 0, 0, 1});
    NodeId n = b.rect(b.page, 10, 10, 20, 20, {0, 0, 0, 0});
    b.node(n).fills_mut().clear();
    b.node(n).effects_mut() = {blur(4)};
    Pixmap p = draw(b, 40, 40);
    EXPECT_EQ(rgba(p, 5, 20), "0,0,0,255");          // outside the node: untouched
    EXPECT_EQ(rgba(p, 25, 5), "255,255,255,255");
    const std::uint8_t left = p.pixel(18, 20)[0], right = p.pixel(21, 20)[0];
    EXPECT_GT(left, 10);                              // blurred across the split
    EXPECT_LT(right, 245);
    EXPECT_EQ(p.pixel(18, 20)[3], 255);
    // A hidden blur draws nothing of the backdrop.
    b.node(n).effects_mut() = {blur(4, false)};
    EXPECT_EQ(rgba(draw(b, 40, 40), 18, 20), "0,0,0,255");
}

TEST(Backdrop, CaptureFlattensEnclosingLayers) {
    DocBuilder b;  // white page
    NodeId f = b.add(b.page, FrameKind{}, 0, 0, 40, 40, {0, 0, 0, 0});
    b.node(f).fills_mut().clear();
    b.node(f).opacity = 0.5f;
    b.rect(f, 0, 0, 20, 40, {0, 0, 0, 1});
    NodeId n = b.rect(f, 2, 2, 36, 36, {0, 0, 0, 0});
    b.node(n).fills_mut().clear();
    b.node(n).effects_mut() = {blur(1)};
    Pixmap p = draw(b, 40, 40);
    // Behind the node the final image shows grey (black at half opacity over white), not the black
    // of the frame's own layer: the node's layer holds grey, and the frame halves it over white.
    EXPECT_NEAR(p.pixel(8, 20)[0], 191, 2);
    EXPECT_NEAR(p.pixel(30, 20)[0], 255, 1);
    EXPECT_NEAR(p.pixel(1, 20)[0], 128, 1);  // the black rect outside the node
}

TEST(Backdrop, CaptureSeesThroughClipsAndMasks) {
    DocBuilder b;  // white page
    NodeId f = b.add(b.page, FrameKind{}, 0, 0, 40, 40, {0, 0, 0, 0});
    b.node(f).fills_mut().clear();
    b.node(f).clip = true;
    b.node(f).corners_mut().radii = {4, 4, 4, 4};  // clipped through a mask
    b.rect(f, 0, 0, 20, 40, {0, 0, 0, 1});
    NodeId n = b.rect(f, 5, 5, 30, 30, {0, 0, 0, 0});
    b.node(n).fills_mut().clear();
    b.node(n).effects_mut() = {blur(1)};
    Pixmap p = draw(b, 40, 40);
    EXPECT_EQ(rgba(p, 10, 20), "0,0,0,255");
    EXPECT_EQ(rgba(p, 30, 20), "255,255,255,255");
    // A mask run: the blurred node inside it sees the page beneath.
    DocBuilder m;
    NodeId g = m.add(m.page, GroupKind{}, 0, 0, 40, 40, {0, 0, 0, 0});
    m.node(g).fills_mut().clear();
    NodeId mask = m.rect(g, 0, 0, 40, 40, {0, 0, 0, 1});
    m.node(mask).is_mask = true;
    m.rect(m.page, 0, 0, 20, 40, {0, 0, 0, 1});
    std::swap(m.node(m.page).children[0], m.node(m.page).children[1]);  // black rect below the group
    NodeId inner = m.rect(g, 5, 5, 30, 30, {0, 0, 0, 0});
    m.node(inner).fills_mut().clear();
    m.node(inner).effects_mut() = {blur(1)};
    Pixmap q = draw(m, 40, 40);
    EXPECT_EQ(rgba(q, 10, 20), "0,0,0,255");
    EXPECT_EQ(rgba(q, 30, 20), "255,255,255,255");
}

TEST(Backdrop, BandsMatchFullRenderWithEffects) {
    DocBuilder b;
    for (int i = 0; i < 50; ++i)
        b.rect(b.page, i * 20 + 0.5, (i * 37) % 300, 10.25, 1000 - (i * 37) % 300,
               {float(i % 3) / 2, float(i % 5) / 4, float(i % 7) / 6, 1});
    auto blank = [&](NodeId parent, double x, double y, double w, double h) {
        NodeId id = b.rect(parent, x, y, w, h, {0, 0, 0, 0});
        b.node(id).fills_mut().clear();
        return id;
    };
    b.node(blank(b.page, 40.5, 100.25, 200, 60)).effects_mut() = {blur(10)};
    Glass glass;
    glass.splay = 0.5;
    b.node(blank(b.page, 300, 230.5, 150, 90)).effects_mut() = {Effect{glass, true}};
    NodeId half = b.rect(b.page, 500, 350, 80, 60, {0.2f, 0.4f, 0.9f, 0.5f});
    DropShadow spread;
    spread.spread = 6;
    spread.radius = 8;
    spread.color = {0, 0, 0, 0.8f};
    b.node(half).effects_mut() = {Effect{spread, true}};
    NodeId ellipse = b.add(b.page, EllipseKind{}, 100, 460, 120, 80, {1, 0.8f, 0, 1});
    InnerShadow inner;
    inner.offset = {4, 6};
    inner.radius = 6;
    inner.spread = 2;
    inner.color = {0, 0, 0.5f, 1};
    b.node(ellipse).effects_mut() = {Effect{inner, true}};
    NodeId frame = b.add(b.page, FrameKind{}, 600, 580, 200, 100, {0.9f, 0.9f, 0.9f, 1});
    b.node(frame).opacity = 0.6f;
    b.rect(frame, 0, 0, 100, 100, {0, 0, 0, 1});
    b.node(blank(frame, 50, 20, 120, 60)).effects_mut() = {blur(6)};
    NodeId group = b.add(b.page, GroupKind{}, 700, 720, 100, 60, {0, 0, 0, 0});
    b.node(group).fills_mut().clear();
    b.rect(group, 0, 0, 60, 60, {0.5f, 1, 0.5f, 1});
    b.rect(group, 40, 10, 60, 40, {0.5f, 0.5f, 1, 1});
    b.node(group).effects_mut() = {Effect{inner, true}};
    Blur progressive{12, BlurType::progressive, 0, {0.5, 0}, {0.5, 1}};
    b.node(blank(b.page, 300, 840, 300, 70)).effects_mut() = {Effect{BackgroundBlur{progressive}, true}};
    // Taller than a band: their layers are cut differently in every band.
    b.node(blank(b.page, 850.5, 20.25, 130, 960)).effects_mut() = {Effect{glass, true}};
    b.node(blank(b.page, 620, 10, 60, 985.5)).effects_mut() = {blur(7)};

    RenderTarget t{0.25, -0.5, 1.0, 1000, 1000};
    tbb::global_control pool(tbb::global_control::max_allowed_parallelism, 8);
    ASSERT_EQ(render_band_plan(b.doc, t, 8).count, 8u);
    EXPECT_EQ(render_band_plan(b.doc, t, 8).margin, 27u);
    auto full = render_page(b.doc, b.page, t, {});
    auto bands = render_parallel_bands(b.doc, b.page, t, {});
    ASSERT_TRUE(full && bands);
    std::size_t diff = 0, first = 0;
    for (std::size_t i = 0; i < full->data.size(); ++i)
        if (full->data[i] != bands->data[i] && diff++ == 0) first = i;
    EXPECT_EQ(diff, 0u) << "first at row " << first / 4000 << " col " << first % 4000 / 4;
}

}  // namespace
}  // namespace zelto
