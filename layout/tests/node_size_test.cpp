/*
 * Checks the operations around layout that act on one node or on the children of a resized frame:
 * setting a size together with the geometry inside, moving a box, applying constraints, and
 * turning sizing modes that do not fit their surroundings into fixed. The constraint tests first
 * change the frame's size and then pass the old one, since the shifts and factors come from
 * comparing the two.
 */
#include "layout_fixture.hpp"

namespace zelto {
namespace {

using testing::LayoutDoc;

TEST(NodeSize, SetSizeRulesAndChangedMark) {
    LayoutDoc t;
    NodeId r = t.rect(t.page(), 100, 50);
    t.doc.changed.clear();
    // NaN leaves that side as it was, while a negative size becomes 0.
    layout_node_set_size(t.doc, r, std::nan(""), -5);
    EXPECT_DOUBLE_EQ(t.node(r).width, 100);
    EXPECT_DOUBLE_EQ(t.node(r).height, 0);

    layout_node_set_size(t.doc, r, 100, 0);
    t.doc.changed.clear();
    // A difference of 1e-10 is too small to be stored, yet the node is still marked as changed.
    layout_node_set_size(t.doc, r, 100 + 1e-10, 0);
    EXPECT_TRUE(t.doc.changed.contains(r));
    EXPECT_DOUBLE_EQ(t.node(r).width, 100);
}

TEST(NodeSize, VectorGeometryScalesWithTheBox) {
    LayoutDoc t;
    VectorKind v;
    Vertex v0, v1;
    v0.x = 10, v0.y = 20;
    v1.x = 100, v1.y = 50;
    v.network.vertices = {v0, v1};
    v.network.segments = {{.a = 0, .b = 1, .ta = {5, 5}, .tb = {-5, 1}}};
    NodeId id = t.add(t.page(), v, 0, 0, 100, 50);
    // Only the width changes, by a factor of 2. Tangents scale like points, so (-5, 1) becomes
    // (-10, 1) and the curve keeps its shape relative to the box.
    layout_node_set_size(t.doc, id, 200, 50);
    const auto& net = (*t.node(id).as<VectorKind>()).network;
    EXPECT_DOUBLE_EQ(net.vertices[0].x, 20);
    EXPECT_DOUBLE_EQ(net.vertices[1].x, 200);
    EXPECT_DOUBLE_EQ(net.vertices[1].y, 50);
    EXPECT_DOUBLE_EQ(net.segments[0].ta.x, 10);
    EXPECT_DOUBLE_EQ(net.segments[0].tb.x, -10);
    EXPECT_DOUBLE_EQ(net.segments[0].tb.y, 1);

    // A width of 0 gives no factor to scale by, so the x coordinates stay as they are.
    NodeId flat = t.add(t.page(), v, 0, 0, 0, 50);
    layout_node_set_size(t.doc, flat, 10, 50);
    EXPECT_DOUBLE_EQ((*t.node(flat).as<VectorKind>()).network.vertices[1].x, 100);
}

TEST(NodeSize, TextPathScalesWithTheBox) {
    LayoutDoc t;
    TextData td;
    td.auto_resize = AutoResize::none;
    td.path = TextPath{"M0 0L100 50", 0, false};
    NodeId id = t.add(t.page(), td, 0, 0, 100, 50);
    layout_node_set_size(t.doc, id, 50, 100);
    // The path is stored as a string, so it is parsed back to compare numbers instead of
    // formatting. The factors 50 / 100 and 100 / 50 take its end from (100, 50) to (50, 100).
    auto parsed = parse_svg_path((*t.node(id).as<TextData>()).path->d);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->elements().back().end_point(), (Point{50, 100}));
}

TEST(NodeSize, BoxOriginKeepsLinearPart) {
    LayoutDoc t;
    NodeId r = t.rect(t.page(), 10, 20);
    t.node_mut(r).transform = Affine{{0, 1, -1, 0, 3, 4}};  // quarter turn
    // The turned 10 by 20 rectangle covers x from -17 to 3, so its box corner differs from its
    // translation. The box has to move by 117, which makes the x translation 120, not 100.
    layout_set_box_origin(t.doc, r, 100, 200);
    Rect b = t.box(r);
    EXPECT_DOUBLE_EQ(b.x0, 100);
    EXPECT_DOUBLE_EQ(b.y0, 200);
    EXPECT_DOUBLE_EQ(t.node(r).transform.a(), 0);
    EXPECT_DOUBLE_EQ(t.node(r).transform.c(), -1);
}

TEST(Constraints, MoveStretchCenterAndScale) {
    struct Case {
        HConstraint h;
        VConstraint v;
        Rect want;
    };
    // The frame grows by 20 and 10. Right and bottom move the child by that much, center by half
    // of it, stretching adds it to the size, and scale multiplies position and size by 1.2, so the
    // span 10 to 30 becomes 12 to 36.
    for (const Case& k : std::vector<Case>{
             {HConstraint::left, VConstraint::top, {10, 10, 30, 30}},
             {HConstraint::right, VConstraint::bottom, {30, 20, 50, 40}},
             {HConstraint::leftRight, VConstraint::topBottom, {10, 10, 50, 40}},
             {HConstraint::center, VConstraint::center, {20, 15, 40, 35}},
             {HConstraint::scale, VConstraint::scale, {12, 12, 36, 36}},
         }) {
        LayoutDoc t;
        NodeId f = t.frame(t.page(), 100, 50);
        NodeId c = t.rect(f, 20, 20, 10, 10);
        t.node_mut(c).constraints = {k.h, k.v};
        t.node_mut(f).width = 120;
        t.node_mut(f).height = 60;
        layout_apply_constraints(t.doc, f, 100, 50);
        Rect b = t.box(c);
        EXPECT_NEAR(b.x0, k.want.x0, 1e-9) << int(k.h);
        EXPECT_NEAR(b.y0, k.want.y0, 1e-9) << int(k.h);
        EXPECT_NEAR(b.x1, k.want.x1, 1e-9) << int(k.h);
        EXPECT_NEAR(b.y1, k.want.y1, 1e-9) << int(k.h);
    }
}

TEST(Constraints, ZeroWidthFrameScalesByOneAndAutoLayoutChildrenAreLeftAlone) {
    LayoutDoc t;
    NodeId f = t.frame(t.page(), 0, 50);
    NodeId c = t.rect(f, 20, 20, 10, 10);
    t.node_mut(c).constraints = {HConstraint::scale, VConstraint::top};
    t.node_mut(f).width = 100;
    // No factor can be formed from an old width of 0, so 1 is used and the child keeps its place
    // and size.
    layout_apply_constraints(t.doc, f, 0, 50);
    EXPECT_DOUBLE_EQ(t.box(c).x0, 10);
    EXPECT_DOUBLE_EQ(t.node(c).width, 20);

    NodeId g = t.frame(t.page(), 100, 50, testing::row_layout());
    NodeId flow = t.rect(g, 20, 20, 10, 10);
    NodeId abs = t.rect(g, 20, 20, 10, 10);
    t.node_mut(flow).constraints.horizontal = HConstraint::right;
    t.node_mut(abs).constraints.horizontal = HConstraint::right;
    // Only the absolute child follows its constraint, moving by 150 - 100 = 50 to 60. The position
    // of the other belongs to the auto layout.
    t.node_mut(abs).child_layout_mut().absolute = true;
    t.node_mut(g).width = 150;
    layout_apply_constraints(t.doc, g, 100, 50);
    EXPECT_DOUBLE_EQ(t.box(flow).x0, 10);
    EXPECT_DOUBLE_EQ(t.box(abs).x0, 60);
}

TEST(Constraints, GroupsScaleAboutTheirOriginRecursively) {
    LayoutDoc t;
    NodeId f = t.frame(t.page(), 100, 100);
    NodeId g = t.add(f, GroupKind{}, 0, 0, 100, 100);
    t.node_mut(g).constraints = {HConstraint::scale, VConstraint::top};
    NodeId inner = t.add(g, GroupKind{}, 0, 0, 50, 50);
    NodeId leaf = t.rect(inner, 10, 10, 20, 0);
    t.node_mut(f).width = 200;
    // The factor 200 / 100 = 2 passes through both groups: the leaf's width goes from 10 to 20 and
    // its x from 20 to 40.
    layout_apply_constraints(t.doc, f, 100, 100);
    EXPECT_DOUBLE_EQ(t.node(g).width, 200);
    EXPECT_DOUBLE_EQ(t.node(inner).width, 100);
    EXPECT_DOUBLE_EQ(t.node(leaf).width, 20);
    EXPECT_DOUBLE_EQ(t.box(leaf).x0, 40);
}

TEST(Constraints, RotatedChildStretchesAlongItsOwnAxis) {
    LayoutDoc t;
    NodeId f = t.frame(t.page(), 100, 100);
    NodeId c = t.rect(f, 20, 20);
    t.node_mut(c).transform = Affine::translate(50, 10) * Affine::rotate(std::numbers::pi / 4);
    t.node_mut(c).constraints.horizontal = HConstraint::leftRight;
    double before = t.box(c).width();
    t.node_mut(f).width = 120;
    layout_apply_constraints(t.doc, f, 100, 100);
    // The box factor applies along the child's rotated axes, so its own width grows by less than 20.
    double kx = (before + 20) / before;
    // Here kx is about 48.28 / 28.28 = 1.707. It stretches just the x part of the child's
    // direction, from 0.707 to 1.207, so the new width is about 20 * 1.399 = 27.98.
    double want = 20 * std::hypot(kx * std::cos(std::numbers::pi / 4), std::sin(std::numbers::pi / 4));
    EXPECT_NEAR(t.node(c).width, want, 1e-9);
}

TEST(NormalizeSizing, ModesFollowContext) {
    LayoutDoc t;
    NodeId f = t.frame(t.page(), 100, 100, testing::row_layout());
    t.node_mut(f).child_layout_mut().sizing_h = Sizing::hug;
    NodeId c = t.rect(f, 10, 10);
    t.node_mut(c).child_layout_mut().sizing_h = Sizing::fill;
    t.node_mut(c).child_layout_mut().sizing_v = Sizing::fill;
    // Directly on the page there is no auto layout to fill, and a rectangle has no content to hug,
    // so both modes fall back to fixed.
    NodeId loose = t.rect(t.page(), 10, 10);
    t.node_mut(loose).child_layout_mut().sizing_h = Sizing::fill;
    t.node_mut(loose).child_layout_mut().sizing_v = Sizing::hug;
    NodeId txt = t.text(t.page(), 10, 10, AutoResize::none);
    t.node_mut(txt).child_layout_mut().sizing_h = Sizing::hug;

    EXPECT_TRUE(layout_normalize_sizing(t.doc, f));
    EXPECT_EQ(t.node(c).child_layout().sizing_h, Sizing::fixed);  // parent hugs horizontally
    EXPECT_EQ(t.node(c).child_layout().sizing_v, Sizing::fill);
    EXPECT_TRUE(layout_normalize_sizing(t.doc, loose));
    EXPECT_EQ(t.node(loose).child_layout().sizing_h, Sizing::fixed);
    EXPECT_EQ(t.node(loose).child_layout().sizing_v, Sizing::fixed);
    EXPECT_TRUE(layout_normalize_sizing(t.doc, txt));
    EXPECT_EQ(t.node(txt).child_layout().sizing_h, Sizing::fixed);
    // A second pass finds nothing left to change, and the result reports whether a mode was
    // altered.
    EXPECT_FALSE(layout_normalize_sizing(t.doc, txt));

    t.node_mut(f).layout_mut().reset();  // a frame without layout can't hug
    EXPECT_TRUE(layout_normalize_sizing(t.doc, f));
    EXPECT_EQ(t.node(f).child_layout().sizing_h, Sizing::fixed);
}

// A node alone is normalized without its children, and a parent's change reaches its children only
// through what the context comparison reads.
TEST(NormalizeSizing, OwnModesAndTheContextChildrenRead) {
    LayoutDoc t;
    NodeId f = t.frame(t.page(), 100, 100, testing::row_layout());
    NodeId c = t.rect(f, 10, 10);
    t.node_mut(c).child_layout_mut().sizing_h = Sizing::fill;
    t.node_mut(f).layout_mut().reset();
    t.node_mut(f).child_layout_mut().sizing_h = Sizing::hug;
    EXPECT_TRUE(layout_normalize_own_sizing(t.doc, f));
    EXPECT_EQ(t.node(f).child_layout().sizing_h, Sizing::fixed);
    EXPECT_EQ(t.node(c).child_layout().sizing_h, Sizing::fill);  // left for its own turn
    EXPECT_FALSE(layout_normalize_own_sizing(t.doc, f));

    const Node base = t.node(f);
    struct Case {
        const char* what;
        void (*edit)(Node&);
        bool equal;
    };
    for (const Case& k : {
             Case{"renamed", [](Node& n) { n.name = "Other"; }, true},
             Case{"resized", [](Node& n) { n.width = 55; }, true},
             Case{"auto layout added", [](Node& n) { n.layout_mut() = AutoLayout{}; }, false},
             Case{"hugs vertically", [](Node& n) { n.child_layout_mut().sizing_v = Sizing::hug; }, false},
             Case{"fills horizontally", [](Node& n) { n.child_layout_mut().sizing_h = Sizing::fill; }, false},
         }) {
        // The cases edit separate copies of base, so edits do not add up. Name and width have no
        // bearing on the modes children may use; the presence of a layout and the frame's own
        // sizing modes do.
        Node changed = base;
        k.edit(changed);
        EXPECT_EQ(layout_sizing_context_equal(base, changed), k.equal) << k.what;
    }
}

}  // namespace
}  // namespace zelto
