/*
 * Checks the area a layer can draw on, from its box through strokes, effects, clipping, masks and
 * children. Rectangles are given as left, top, right, bottom, and a layer's render bounds include
 * its own transform. The helpers build layers with one visible stroke paint or one shadow, and
 * most tests change a layer in place and measure again. The last test uses damaged and very large
 * trees to check that the walk ends.
 */
#include "zelto/doc/render_bounds.hpp"

#include <gtest/gtest.h>

#include "doc_tree_fixture.hpp"

namespace zelto {
namespace {

using testing::add;
using testing::add_frame;
using testing::first_page;
using testing::make_node;
using testing::put_raw;

Paint solid() {
    Paint p;
    p.kind = SolidPaint{};
    return p;
}

// The stroke needs a paint as well as a weight, since a hidden paint adds nothing to the bounds.
Node stroked(NodeId id, NodeKind kind, double weight, StrokeAlign align, double w = 100, double h = 50) {
    Node n = make_node(id, std::move(kind), w, h);
    n.strokes = {solid()};
    n.stroke.weight = weight;
    n.stroke.align = align;
    return n;
}

Effect shadow(double ox, double oy, double radius, double spread) {
    DropShadow s;
    s.offset = {ox, oy};
    s.radius = radius;
    s.spread = spread;
    return Effect{s, true};
}

TEST(RenderBounds, StrokesAndShadows) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    Node r = stroked(10, RectangleKind{}, 4, StrokeAlign::outside);
    r.transform = Affine::translate(10, 10);
    add(doc, p, r);
    // The box is 10, 10, 110, 60, and an outside stroke adds its full weight of 4 on each side.
    EXPECT_EQ(doc_node_render_bounds(doc, 10), (Rect{6, 6, 114, 64}));
    (*doc_node_mut(doc, 10))->effects = {shadow(0, 4, 8, 0)};
    // The shadow reaches 1.5 times its radius, here 12, beyond the stroked box and is moved down
    // by 4: the top is 6 + 4 - 12 = -2 and the bottom 64 + 4 + 12 = 80.
    EXPECT_EQ(doc_node_render_bounds(doc, 10), (Rect{-6, -2, 126, 80}));

    (*doc_node_mut(doc, 10))->effects.clear();
    (*doc_node_mut(doc, 10))->stroke.align = StrokeAlign::center;
    // A centred stroke adds half its weight, 2.
    EXPECT_EQ(doc_node_render_bounds(doc, 10), (Rect{8, 8, 112, 62}));
    (*doc_node_mut(doc, 10))->strokes[0].visible = false;
    EXPECT_EQ(doc_node_render_bounds(doc, 10), (Rect{10, 10, 110, 60}));
    EXPECT_EQ(doc_node_render_bounds(doc, 999), std::nullopt);
}

// Lines widen by weight times miter limit whatever the alignment, and an arrow cap triples that: 2
// * 4 * 3 = 24. The star gets four times its half weight of 5 although its miter limit is 8, and
// the rectangle ignores the limit.
TEST(RenderBounds, StrokeOutsetByKind) {
    struct Case {
        const char* what;
        NodeKind kind;
        double weight;
        StrokeAlign align;
        double miter;
        StrokeCap cap;
        double want;
    };
    for (const auto& c : std::to_array<Case>({
             {"line arrow", LineKind{}, 2, StrokeAlign::center, 1, StrokeCap::lineArrow, 6},
             {"line plain", LineKind{}, 2, StrokeAlign::center, 1, StrokeCap::none, 2},
             {"line arrow miter 4", LineKind{}, 2, StrokeAlign::center, 4, StrokeCap::lineArrow, 24},
             {"line plain miter 4", LineKind{}, 2, StrokeAlign::inside, 4, StrokeCap::round, 8},
             {"star", StarKind{}, 10, StrokeAlign::center, 8, StrokeCap::none, 20},
             {"rectangle", RectangleKind{}, 10, StrokeAlign::center, 8, StrokeCap::none, 5},
         })) {
        Node n = stroked(1, c.kind, c.weight, c.align);
        n.stroke.miter_limit = c.miter;
        n.stroke.cap_end = c.cap;
        EXPECT_DOUBLE_EQ(doc_node_stroke_outset(n), c.want) << c.what;
    }
    // A NaN weight must count as no stroke, or it would spread into every bound computed from it.
    Node nan = stroked(1, RectangleKind{}, NAN, StrokeAlign::outside);
    EXPECT_EQ(doc_node_stroke_outset(nan), 0);
}

TEST(RenderBounds, EffectWidening) {
    Rect box{0, 0, 10, 10};
    Node poly = make_node(1, PolygonKind{});
    poly.effects = {shadow(0, 0, 0, 4)};
    // The same spread of 4 widens a polygon by 16 but a rectangle by 4, as sharp corners push the
    // grown outline further out.
    EXPECT_EQ(doc_node_effect_bounds(poly, box), (Rect{-16, -16, 26, 26}));
    Node rect = make_node(1, RectangleKind{});
    rect.effects = {shadow(0, 0, 0, 4)};
    EXPECT_EQ(doc_node_effect_bounds(rect, box), (Rect{-4, -4, 14, 14}));

    LayerBlur big;
    big.radius = 20000;
    rect.effects = {Effect{big, true}};
    // 1.5 times 20000 would be 30000; the widening is capped at 15000.
    EXPECT_EQ(doc_node_effect_bounds(rect, box), (Rect{-15000, -15000, 15010, 15010}));
    LayerBlur prog;
    prog.radius = 2;
    prog.blur_type = BlurType::progressive;
    prog.start_radius = 10;
    rect.effects = {Effect{prog, true}};
    // A progressive blur widens by the larger of its two radii: 1.5 * 10 = 15, not 1.5 * 2 = 3.
    EXPECT_EQ(doc_node_effect_bounds(rect, box), (Rect{-15, -15, 25, 25}));
    Texture tex;
    tex.radius = 3;
    tex.clip_to_shape = true;
    rect.effects = {Effect{tex, true}};
    EXPECT_EQ(doc_node_effect_bounds(rect, box), box);
    tex.clip_to_shape = false;
    rect.effects = {Effect{tex, true}};
    // An unclipped texture widens by its plain radius, without the factor of 1.5 that blurs get.
    EXPECT_EQ(doc_node_effect_bounds(rect, box), (Rect{-3, -3, 13, 13}));
    EXPECT_DOUBLE_EQ(doc_node_visual_outset(rect), 3);
}

TEST(RenderBounds, ChildrenClipsGroupsAndMasks) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId f = add_frame(doc, p, 10, Affine{}, 100, 100);
    Node out = make_node(11, RectangleKind{}, 10, 10);
    out.transform = Affine::translate(200, 0);
    add(doc, f, out);
    (*doc_node_mut(doc, f))->clip = true;
    // The child spans 200 to 210, outside the frame, so it counts only once clipping is off.
    EXPECT_EQ(doc_node_render_bounds(doc, f), (Rect{0, 0, 100, 100}));
    (*doc_node_mut(doc, f))->clip = false;
    EXPECT_EQ(doc_node_render_bounds(doc, f), (Rect{0, 0, 210, 100}));

    NodeId g = add(doc, p, make_node(20, GroupKind{}, 5, 5));
    Node a = make_node(21, RectangleKind{}, 10, 10);
    a.transform = Affine::translate(50, 50);
    add(doc, g, a);
    (*doc_node_mut(doc, g))->effects = {shadow(0, 0, 0, 0)};
    EXPECT_EQ(doc_node_render_bounds(doc, g), (Rect{50, 50, 60, 60})) << "the group's own box is dropped";
    (*doc_node_mut(doc, 21))->visible = false;
    // With its only child hidden, the group falls back to its own 5 by 5 box.
    EXPECT_EQ(doc_node_render_bounds(doc, g), (Rect{0, 0, 5, 5}));

    NodeId h = add(doc, p, make_node(30, GroupKind{}, 1, 1));
    Node m = make_node(31, RectangleKind{}, 10, 10);
    m.is_mask = true;
    Node half = make_node(32, RectangleKind{}, 10, 10);
    half.transform = Affine::translate(5, 5);
    add(doc, h, m);
    add(doc, h, half);
    // The mask covers 0 to 10 and the layer 5 to 15, so only the overlap remains.
    EXPECT_EQ(doc_node_render_bounds(doc, h), (Rect{5, 5, 10, 10}));
    (*doc_node_mut(doc, 32))->transform = Affine::translate(50, 50);
    EXPECT_EQ(doc_node_render_bounds(doc, h), (Rect{0, 0, 1, 1})) << "a run wholly outside its mask adds nothing";
}

// Layers 40 and 41 are each other's parent and child, listed three times each, so a walk that
// followed every entry would triple at each level and not end.
TEST(RenderBounds, CyclesAndRepeatsEndQuickly) {
    Document doc = doc_new_document("d");
    Node a = make_node(40, FrameKind{});
    Node b = make_node(41, FrameKind{});
    a.parent = 41;
    b.parent = 40;
    a.children = {41, 41, 41};
    b.children = {40, 40, 40};
    put_raw(doc, a);
    put_raw(doc, b);
    EXPECT_TRUE(doc_node_render_bounds(doc, 40).has_value());

    // Many masked runs reusing one mask, and a deep chain: no recursion on the call stack.
    Document d2 = doc_new_document("d");
    NodeId p = first_page(d2);
    NodeId g = add(d2, p, make_node(50, GroupKind{}));
    Node mask = make_node(51, RectangleKind{});
    mask.is_mask = true;
    add(d2, g, mask);
    add(d2, g, make_node(52, RectangleKind{}));
    {
        Node& gw = **doc_node_mut(d2, g);
        for (int i = 0; i < 100000; ++i) {
            gw.children.push_back(51);
            gw.children.push_back(52);
        }
    }
    EXPECT_EQ(doc_node_render_bounds(d2, g), (Rect{0, 0, 10, 10}));

    // Each group sits inside the one before it, 20000 levels deep, which one call frame per level
    // could overflow.
    NodeId parent = p;
    for (NodeId id = 100; id < 100 + 20000; ++id) {
        Node n = make_node(id, GroupKind{});
        n.transform = Affine::translate(1, 0);
        parent = testing::add(d2, parent, n);
    }
    auto deep = doc_node_render_bounds(d2, 100);
    EXPECT_TRUE(deep.has_value());
}

}  // namespace
}  // namespace zelto
