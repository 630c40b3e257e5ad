#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render_test_doc.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/render/vector_export.hpp"

namespace zelto {
namespace {

using test::DocBuilder;
using test::rgba;

bool hidden(const Document& d, NodeId id) { return !doc_node(d, id)->visible; }

TEST(VectorExport, IsolatedNode) {
    DocBuilder b;
    NodeId r = b.rect(b.page, 2, 2, 6, 6, {1, 0, 0, 1});
    const RenderTarget t{0, 0, 1, 10, 10};
    EXPECT_FALSE(render_node_isolated(b.doc, 999, t, false));

    // content_only: full opacity, normal blend, no effects.
    b.node(r).opacity = 0.3f;
    b.node(r).blend = BlendMode::multiply;
    DropShadow d;
    d.color = {0, 0, 1, 1};
    d.offset = {2, 0};
    d.radius = 0;
    d.show_behind = true;
    b.node(r).effects_mut() = {Effect{d, true}};
    auto content = render_node_isolated(b.doc, r, t, true);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(rgba(*content, 4, 4), "255,0,0,255");
    EXPECT_EQ(content->pixel(8, 4)[3], 0);  // no shadow
    // The document itself is left alone.
    EXPECT_EQ(b.node(r).effects().size(), 1u);
    EXPECT_FLOAT_EQ(b.node(r).opacity, 0.3f);

    // Otherwise the shadow stays and the backdrop effects go (glass would light the rim).
    b.node(r).opacity = 1;
    b.node(r).blend = BlendMode::normal;
    Glass glass;
    glass.light_intensity = 1;
    b.node(r).effects_mut() = {Effect{d, true}, Effect{glass, true}};
    b.node(r).fills_mut() = {doc_solid_paint({1, 0, 0, 0.5f})};
    auto with = render_node_isolated(b.doc, r, t, false);
    EXPECT_EQ(rgba(*with, 8, 4), "0,0,128,128");  // shadow moved right, beyond the node
    EXPECT_EQ(rgba(*with, 2, 2), "128,0,0,128");  // no glass highlight at the rim

    // A mask is drawn like any node.
    b.node(r).fills_mut() = {doc_solid_paint({0, 1, 0, 1})};
    b.node(r).effects_mut().clear();
    b.node(r).is_mask = true;
    EXPECT_EQ(rgba(*render_node_isolated(b.doc, r, t, false), 4, 4), "0,255,0,255");
    EXPECT_TRUE(b.node(r).is_mask);
    // Zero-sized targets still give a one-pixel image.
    auto tiny = render_node_isolated(b.doc, r, {0, 0, 1, 0, 0}, false);
    ASSERT_TRUE(tiny.has_value());
    EXPECT_EQ(tiny->width, 1u);
}

TEST(VectorExport, Bounds) {
    DocBuilder b;
    NodeId f = b.add(b.page, FrameKind{}, 100, 100, 50, 50, {1, 1, 1, 1});
    b.node(f).transform = Affine::translate(100, 100) * Affine::scale(2, 2);
    NodeId r = b.rect(f, 10, 10, 10, 10, {1, 0, 0, 1});
    DropShadow d;
    d.radius = 3;
    d.spread = 0;
    d.offset = {0, 0};
    b.node(r).effects_mut() = {Effect{d, true}};
    auto geo = render_node_geometry_bounds(b.doc, r);
    ASSERT_TRUE(geo.has_value());
    EXPECT_EQ(*geo, (Rect{120, 120, 140, 140}));
    auto vis = render_node_visual_bounds(b.doc, r);
    ASSERT_TRUE(vis.has_value());
    auto base = doc_node_render_bounds(b.doc, r);
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(*vis, base->inflate(6 * 2));  // margin 2 x radius, scaled by the parent's 2
    EXPECT_FALSE(render_node_visual_bounds(b.doc, 999));
    EXPECT_FALSE(render_node_geometry_bounds(b.doc, 999));
    // A group's geometry is its children's deep outline; an empty group has none.
    NodeId g = b.add(b.page, GroupKind{}, 0, 0, 10, 10, {0, 0, 0, 0});
    EXPECT_FALSE(render_node_geometry_bounds(b.doc, g));
    b.rect(g, 2, 3, 4, 4, {1, 0, 0, 1});
    EXPECT_EQ(*render_node_geometry_bounds(b.doc, g), (Rect{2, 3, 6, 7}));
    // Rotation: the box of the rotated corners.
    b.node(r).transform = Affine::translate(10, 10) * Affine::rotate(std::numbers::pi / 4);
    auto rot = render_node_geometry_bounds(b.doc, r);
    EXPECT_NEAR(rot->width(), 2 * 10 * std::sqrt(2.0), 1e-9);
}

TEST(VectorExport, HideNodeAndAbove) {
    DocBuilder b;
    NodeId f = b.add(b.page, FrameKind{}, 0, 0, 30, 30, {1, 1, 1, 1});
    b.node(f).strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
    NodeId a = b.rect(f, 0, 0, 10, 10, {1, 0, 0, 1});
    NodeId nb = b.rect(f, 10, 0, 10, 10, {0, 1, 0, 1});
    NodeId c = b.rect(f, 20, 0, 10, 10, {0, 0, 1, 1});
    const std::vector<NodeId> roots{f};
    Document copy = b.doc;
    render_hide_node_and_above(copy, nb, roots);
    EXPECT_FALSE(hidden(copy, a));
    EXPECT_TRUE(hidden(copy, nb));
    EXPECT_TRUE(hidden(copy, c));
    EXPECT_FALSE(hidden(copy, f));
    EXPECT_TRUE(doc_node(copy, f)->strokes().empty());
    EXPECT_FALSE(hidden(b.doc, c));  // the original keeps everything
    EXPECT_EQ(b.node(f).strokes().size(), 1u);

    b.node(f).layout_mut() = AutoLayout{};
    b.node(f).layout_mut()->reverse_z = true;
    copy = b.doc;
    render_hide_node_and_above(copy, nb, roots);
    EXPECT_TRUE(hidden(copy, a));
    EXPECT_TRUE(hidden(copy, nb));
    EXPECT_FALSE(hidden(copy, c));

    // Several roots: later roots are hidden, earlier ones drawn.
    DocBuilder m;
    NodeId f1 = m.add(m.page, FrameKind{}, 0, 0, 10, 10, {1, 1, 1, 1});
    NodeId f2 = m.add(m.page, FrameKind{}, 0, 0, 10, 10, {1, 1, 1, 1});
    NodeId f3 = m.add(m.page, FrameKind{}, 0, 0, 10, 10, {1, 1, 1, 1});
    NodeId x = m.rect(f2, 0, 0, 5, 5, {1, 0, 0, 1});
    NodeId y = m.rect(f2, 0, 0, 5, 5, {1, 0, 0, 1});
    Document c2 = m.doc;
    render_hide_node_and_above(c2, x, std::vector<NodeId>{f1, f2, f3});
    EXPECT_FALSE(hidden(c2, f1));
    EXPECT_FALSE(hidden(c2, f2));
    EXPECT_TRUE(hidden(c2, x));
    EXPECT_TRUE(hidden(c2, y));
    EXPECT_TRUE(hidden(c2, f3));

    // Nested deeper than the climb: only what was collected is hidden.
    DocBuilder deep;
    NodeId top = deep.add(deep.page, GroupKind{}, 0, 0, 1, 1, {0, 0, 0, 0});
    NodeId after = deep.add(deep.page, GroupKind{}, 0, 0, 1, 1, {0, 0, 0, 0});
    NodeId cur = top;
    for (int i = 0; i < 300; ++i) cur = deep.add(cur, GroupKind{}, 0, 0, 1, 1, {0, 0, 0, 0});
    Document c3 = deep.doc;
    render_hide_node_and_above(c3, cur, std::vector<NodeId>{top, after});
    EXPECT_TRUE(hidden(c3, cur));
    EXPECT_FALSE(hidden(c3, after));
}

TEST(VectorExport, BackdropUnderNodeAndEffectImage) {
    DocBuilder b;  // white page
    NodeId f = b.add(b.page, FrameKind{}, 0, 0, 40, 40, {1, 1, 1, 1});
    NodeId black = b.rect(f, 0, 0, 20, 40, {0, 0, 0, 1});
    NodeId n = b.rect(f, 10, 10, 20, 20, {0, 0, 0, 0});
    b.node(n).fills_mut().clear();
    b.node(n).effects_mut() = {Effect{BackgroundBlur{Blur{4}}, true}};
    b.rect(f, 0, 0, 40, 40, {1, 0, 0, 1});  // above the node: hidden in its backdrop
    const std::vector<NodeId> roots{f};
    auto under = render_backdrop_under_node(b.doc, roots, n, {0, 0, 1, 40, 40});
    ASSERT_TRUE(under.has_value());
    EXPECT_EQ(rgba(*under, 5, 5), "0,0,0,255");
    EXPECT_EQ(rgba(*under, 35, 5), "255,255,255,255");
    (void)black;

    // The effect image covers the node's box: 20 x 20 at scale 1, blurred across the split.
    const RenderTarget box{10, 10, 1, 20, 20};
    auto img = render_backdrop_effect_image(b.doc, roots, n, box, std::nullopt);
    ASSERT_TRUE(img.has_value());
    ASSERT_EQ(img->width, 20u);
    EXPECT_EQ(rgba(*img, 1, 10), "0,0,0,255");
    EXPECT_GT(img->pixel(9, 10)[0], 10);
    EXPECT_LT(img->pixel(10, 10)[0], 245);
    EXPECT_EQ(rgba(*img, 18, 10), "255,255,255,255");
    // A clip covering everything changes nothing; one beside the node leaves nothing to see.
    auto all = render_backdrop_effect_image(b.doc, roots, n, box, Rect{-100, -100, 100, 100});
    EXPECT_EQ(all->data, img->data);
    auto none = render_backdrop_effect_image(b.doc, roots, n, box, Rect{500, 500, 600, 600});
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(test::alpha_sum(*none), 0u);
    EXPECT_FALSE(render_backdrop_effect_image(b.doc, roots, 999, box, std::nullopt));
    // Twice the scale: twice the pixels, same picture.
    auto big = render_backdrop_effect_image(b.doc, roots, n, {10, 10, 2, 40, 40}, std::nullopt);
    EXPECT_EQ(rgba(*big, 2, 20), "0,0,0,255");
    EXPECT_EQ(rgba(*big, 37, 20), "255,255,255,255");
}

}  // namespace
}  // namespace zelto
