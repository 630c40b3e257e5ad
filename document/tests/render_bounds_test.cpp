/*
 * Checks how far nodes paint beyond their own boxes, with expected values worked out by hand.
 * Stroke outset and effect widening are first tested alone on loose nodes, then together on nodes
 * in a document, where transforms, clips, groups and masks also count. Rectangles are given as
 * left, top, right, bottom. The document tests change a node through doc_node_mut and ask again at
 * once, so the bounds must follow the current state without a separate update step.
 */
#include "zelto/document/render_bounds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "doc_tree_fixture.hpp"
#include "zelto/document/vector_network_ops.hpp"

namespace zelto {
namespace {

using namespace testing;

Node stroked(NodeId id, NodeKind kind, double x, double y, double w, double h, double weight, StrokeAlign align) {
    Node n = make_node(id, std::move(kind), w, h);
    n.transform = Affine::translate(x, y);
    // The weight counts only with a visible stroke paint, so without this line the outsets
    // expected below would be zero.
    n.strokes_mut().push_back(doc_solid_paint({0, 0, 0, 1}));
    n.stroke_mut().weight = weight;
    n.stroke_mut().align = align;
    return n;
}

// On each side a shadow reaches its spread plus 1.5 times its radius, and the offset then moves
// the result.
Effect shadow(double ox, double oy, double radius, double spread) {
    DropShadow d;
    d.offset = {ox, oy};
    d.radius = radius;
    d.spread = spread;
    return Effect{d, true};
}

TEST(RenderBounds, WorkedRectangleExamples) {
    Document doc = doc_new_document("d");
    NodeId page = first_page(doc);
    NodeId r = add(doc, page, stroked(2, RectangleKind{}, 10, 10, 100, 50, 4, StrokeAlign::Outside));
    EXPECT_EQ(doc_node_render_bounds(doc, r), (Rect{6, 6, 114, 64}));
    doc_node_mut(doc, r).value()->effects_mut().push_back(shadow(0, 4, 8, 0));
    // The shadow starts from the stroked box {6, 6, 114, 64}. Radius 8 reaches 12, and the offset
    // moves it down by 4: top 6 - 12 + 4 = -2, bottom 64 + 12 + 4 = 80, left 6 - 12 = -6, right
    // 114 + 12 = 126.
    EXPECT_EQ(doc_node_render_bounds(doc, r), (Rect{-6, -2, 126, 80}));
    doc_node_mut(doc, r).value()->effects_mut().clear();

    // Half of weight 4 lies outside the edge when centered, and none of it when inside.
    doc_node_mut(doc, r).value()->stroke_mut().align = StrokeAlign::Center;
    EXPECT_EQ(doc_node_render_bounds(doc, r), (Rect{8, 8, 112, 62}));
    doc_node_mut(doc, r).value()->stroke_mut().align = StrokeAlign::Inside;
    EXPECT_EQ(doc_node_render_bounds(doc, r), (Rect{10, 10, 110, 60}));
    doc_node_mut(doc, r).value()->stroke_mut().align = StrokeAlign::Outside;
    doc_node_mut(doc, r).value()->strokes_mut()[0].visible = false;
    EXPECT_EQ(doc_node_render_bounds(doc, r), (Rect{10, 10, 110, 60}));
    EXPECT_EQ(doc_node_render_bounds(doc, 4242), std::nullopt);
}

TEST(StrokeOutset, CapsMitersAndKinds) {
    struct Case {
        NodeKind kind;
        double weight, miter;
        StrokeAlign align;
        bool arrow;
        double want;
    };
    // A line counts its full weight whatever the alignment, times the miter limit, times 3 with an
    // arrow cap: 2 * 4 * 3 = 24. The star has half its weight outside and grows by 4, not by its
    // limit of 8: 5 * 4 = 20. A rectangle ignores the miter limit, so 10 / 2 = 5. A NaN limit
    // gives the same 8 as a limit of 4.
    for (auto& c : std::vector<Case>{{LineKind{}, 2, 1, StrokeAlign::Inside, true, 6},
                                     {LineKind{}, 2, 1, StrokeAlign::Inside, false, 2},
                                     {LineKind{}, 2, 4, StrokeAlign::Center, true, 24},
                                     {LineKind{}, 2, 4, StrokeAlign::Center, false, 8},
                                     {StarKind{}, 10, 8, StrokeAlign::Center, false, 20},
                                     {RectangleKind{}, 10, 8, StrokeAlign::Center, false, 5},
                                     {LineKind{}, 2, std::nan(""), StrokeAlign::Center, false, 8}}) {
        Node n = stroked(1, c.kind, 0, 0, 10, 10, c.weight, c.align);
        n.stroke_mut().miter_limit = c.miter;
        if (c.arrow) n.stroke_mut().cap_end = StrokeCap::LineArrow;
        EXPECT_EQ(doc_node_stroke_outset(n), c.want) << doc_kind_name(c.kind) << " " << c.weight << " " << c.miter;
    }
    // A vertex cap counts for vectors.
    Node v = stroked(1, VectorKind{doc_network_from_points(std::vector<Point>{{0, 0}, {10, 0}}, false)}, 0, 0, 10, 0,
                     2, StrokeAlign::Center);
    v.stroke_mut().miter_limit = 1;
    EXPECT_EQ(doc_node_stroke_outset(v), 2);
    (*v.as_mut<VectorKind>()).network.vertices[1].cap = StrokeCap::DiamondFilled;
    // The cap sits on a vertex and cap_end is untouched, yet it triples the outset: 2 * 3 = 6.
    EXPECT_EQ(doc_node_stroke_outset(v), 6);
    // Per-side weights, profiles, brushes and NaN weights.
    Node s = stroked(1, RectangleKind{}, 0, 0, 10, 10, 1, StrokeAlign::Outside);
    s.stroke_mut().sides = std::array<double, 4>{1, 7, std::nan(""), 2};
    // The largest side decides, not the weight of 1, and the NaN side is passed over.
    EXPECT_EQ(doc_node_stroke_outset(s), 7);
    s.stroke_mut().sides.reset();
    s.stroke_mut().width_profile = WidthProfile{{{0, 2, 0.5}, {1, 1, 0}}};
    s.stroke_mut().brush = Brush{"ink", 1.5, 0.5, 0, 0, 0};
    EXPECT_EQ(doc_node_stroke_outset(s), 3 * 1.5);
    s.stroke_mut().weight = std::nan("");
    // A NaN weight must come out as 0, even with a profile and brush still set, or it would spread
    // into the bounds.
    EXPECT_EQ(doc_node_stroke_outset(s), 0);
}

TEST(EffectBounds, ShadowsBlursTextures) {
    const Rect r{0, 0, 10, 10};
    Node poly = make_node(1, PolygonKind{}, 10, 10);
    poly.effects_mut().push_back(shadow(0, 0, 0, 4));
    // On a polygon the spread counts four times, 4 * 4 = 16, since sharp corners push out further
    // than straight edges; the rectangle below takes the same spread as a plain 4.
    EXPECT_EQ(doc_node_effect_bounds(poly, r), r.inflate(16));
    Node rect = make_node(1, RectangleKind{}, 10, 10);
    rect.effects_mut() = poly.effects();
    EXPECT_EQ(doc_node_effect_bounds(rect, r), r.inflate(4));

    LayerBlur blur;
    blur.radius = 20000;
    rect.effects_mut() = {Effect{blur, true}};
    // The radius is capped at 10000 before the factor: 10000 * 1.5 = 15000.
    EXPECT_EQ(doc_node_effect_bounds(rect, r), r.inflate(15000));
    blur.radius = 2;
    blur.blur_type = BlurType::progressive;
    blur.start_radius = 10;
    rect.effects_mut() = {Effect{blur, true}};
    // A progressive blur reaches as far as the larger of its two radii, here the start: 10 * 1.5 =
    // 15.
    EXPECT_EQ(doc_node_effect_bounds(rect, r), r.inflate(15));

    Texture tex;
    tex.radius = 6;
    tex.clip_to_shape = true;
    rect.effects_mut() = {Effect{tex, true}};
    EXPECT_EQ(doc_node_effect_bounds(rect, r), r);
    tex.clip_to_shape = false;
    rect.effects_mut() = {Effect{tex, true}, Effect{tex, true}};  // widenings never add up
    EXPECT_EQ(doc_node_effect_bounds(rect, r), r.inflate(6));

    rect.effects_mut() = {shadow(std::nan(""), 0, 4, 0), shadow(0, 0, std::numeric_limits<double>::infinity(), 0)};
    // An effect with a NaN or infinite number is skipped whole: the first shadow's valid radius of
    // 4 does not widen the box either.
    EXPECT_EQ(doc_node_effect_bounds(rect, r), r);
    rect.effects_mut() = {shadow(3, -5, 2, 1)};
    // One number for all sides: the larger absolute offset 5, spread 1, and radius 2 * 1.5 = 3.
    EXPECT_EQ(doc_node_visual_outset(rect), 5 + 1 + 3);
}

TEST(RenderBounds, ChildrenClipsGroupsAndMasks) {
    Document doc = doc_new_document("d");
    NodeId page = first_page(doc);
    Node fr = make_node(2, FrameKind{}, 100, 100);
    fr.clip = true;
    NodeId f = add(doc, page, fr);
    Node child = make_node(3, RectangleKind{}, 10, 10);
    child.transform = Affine::translate(200, 0);
    add(doc, f, child);
    EXPECT_EQ(doc_node_render_bounds(doc, f), (Rect{0, 0, 100, 100}));
    doc_node_mut(doc, f).value()->clip = false;
    // The child lies at x 200 to 210, outside the frame, so it widens the bounds only once
    // clipping is off.
    EXPECT_EQ(doc_node_render_bounds(doc, f), (Rect{0, 0, 210, 100}));

    Node g = stroked(4, GroupKind{}, 500, 0, 50, 50, 10, StrokeAlign::Outside);
    g.effects_mut().push_back(shadow(0, 0, 0, 2));
    g.stroke_mut().miter_limit = 1;
    NodeId gid = add(doc, page, g);
    Node gc = make_node(5, RectangleKind{}, 10, 10);
    gc.transform = Affine::translate(10, 10);
    NodeId gcid = add(doc, gid, gc);
    // The group's own box and stroke are dropped: its children, widened by its effects.
    EXPECT_EQ(doc_node_render_bounds(doc, gid), (Rect{510, 10, 520, 20}.inflate(2 + 6)));
    doc_node_mut(doc, gcid).value()->visible = false;
    // With no visible child the group falls back to its own box, and its stroke counts again:
    // weight 10 plus spread 2 * 4 = 8.
    EXPECT_EQ(doc_node_render_bounds(doc, gid), (Rect{500, 0, 550, 50}.inflate(10 + 8)));

    // [mask M, A]: A cut to M's box; wholly outside, the run adds nothing.
    NodeId holder = add(doc, page, make_node(6, FrameKind{}, 1, 1));
    doc_node_mut(doc, holder).value()->transform = Affine::translate(1000, 0);
    Node m = make_node(7, RectangleKind{}, 20, 20);
    m.is_mask = true;
    add(doc, holder, m);
    Node a = make_node(8, RectangleKind{}, 20, 20);
    a.transform = Affine::translate(10, 10);
    NodeId aid = add(doc, holder, a);
    // A covers 1010 to 1030 and is cut at the mask's edge, 1020. The top left corner comes from
    // the holder's own 1 by 1 box, as the next case shows: there the mask adds nothing by itself.
    EXPECT_EQ(doc_node_render_bounds(doc, holder), (Rect{1000, 0, 1020, 20}));
    doc_node_mut(doc, aid).value()->transform = Affine::translate(100, 100);
    EXPECT_EQ(doc_node_render_bounds(doc, holder), (Rect{1000, 0, 1001, 1}));
}

TEST(RenderBounds, CyclicTreesEnd) {
    Document doc = doc_new_document("d");
    NodeId page = first_page(doc);
    NodeId f = add(doc, page, make_node(2, FrameKind{}, 10, 10));
    Node raw = *doc_node(doc, f);
    // The frame lists itself twice, plus an id that no node has; both must be passed over, leaving
    // its own box.
    raw.children = {f, f, 999};
    put_raw(doc, raw);
    EXPECT_EQ(doc_node_render_bounds(doc, f), (Rect{0, 0, 10, 10}));
    // Two nodes that list each other, parents pointing in a loop too.
    Node x = make_node(10, GroupKind{}, 5, 5);
    Node y = make_node(11, GroupKind{}, 5, 5);
    // Each node lists the other twice, so a walk that does not stop at nodes it is already inside
    // would double its work at each level and never end.
    x.children = {11, 11};
    y.children = {10, 10};
    x.parent = 11;
    y.parent = 10;
    x.transform = y.transform = Affine::translate(1, 1);
    put_raw(doc, x);
    put_raw(doc, y);
    auto b = doc_node_render_bounds(doc, 10);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->is_finite());
}

}  // namespace
}  // namespace zelto
