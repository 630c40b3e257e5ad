/*
 * Builds small documents through LayoutDoc, lays them out and compares the sizes and boxes stored
 * in the nodes. Typically a test adds children to a frame with an auto layout, edits their sizing
 * or bounds through node_mut and then runs the layout, so edits have to come before the run. The
 * last tests nest frames and count calls into the text measure, which checks the amount of work as
 * well as the geometry.
 */
#include <fmt/format.h>

#include "layout_fixture.hpp"

namespace zelto {
namespace {

using testing::LayoutDoc;
using testing::row_layout;

// Padding 10 puts a at 10, b follows at 10 + 20 + 8 = 38 and c at 38 + 30 + 8 = 76. The hugging
// frame ends after c and the right padding, 76 + 40 + 10 = 126, and its initial 500 is discarded.
TEST(FrameLayout, PlacesFixedChildrenWithPaddingAndGapAndHugs) {
    LayoutDoc t;
    NodeId f = t.frame(t.page(), 500, 100, row_layout(8, 10));
    t.node_mut(f).child_layout_mut().sizing_h = Sizing::hug;
    NodeId a = t.rect(f, 20, 10), b = t.rect(f, 30, 10), c = t.rect(f, 40, 10);
    t.run(f);
    EXPECT_DOUBLE_EQ(t.box(a).x0, 10);
    EXPECT_DOUBLE_EQ(t.box(b).x0, 38);
    EXPECT_DOUBLE_EQ(t.box(c).x0, 76);
    EXPECT_DOUBLE_EQ(t.box(a).y0, 10);
    EXPECT_DOUBLE_EQ(t.node(f).width, 126);
    EXPECT_DOUBLE_EQ(t.node(f).height, 100);  // fixed on the cross axis
}

// A fill child whose equal share breaks its own bound is frozen at that bound, and the rest goes
// to the others. Two children sharing 200 would get 100 each: a minimum of 150 leaves 50 for the
// sibling, a maximum of 50 leaves 150.
TEST(FrameLayout, FillDistributionHonoursBounds) {
    struct Case {
        const char* name;
        std::optional<double> min0, max0;
        int count;
        std::vector<double> want;
    };
    for (const Case& k : std::vector<Case>{
             {"min freezes first", 150, std::nullopt, 2, {150, 50}},
             {"max freezes first", std::nullopt, 50, 2, {50, 150}},
             {"three equal shares", std::nullopt, std::nullopt, 3, {200.0 / 3, 200.0 / 3, 200.0 / 3}},
         }) {
        LayoutDoc t;
        NodeId f = t.frame(t.page(), 200, 50, row_layout());
        std::vector<NodeId> kids;
        for (int i = 0; i < k.count; ++i) {
            NodeId c = t.rect(f, 10, 10);
            t.node_mut(c).child_layout_mut().sizing_h = Sizing::fill;
            kids.push_back(c);
        }
        t.node_mut(kids[0]).child_layout_mut().min_w = k.min0;
        t.node_mut(kids[0]).child_layout_mut().max_w = k.max0;
        t.run(f);
        double x = 0;
        for (int i = 0; i < k.count; ++i) {
            EXPECT_NEAR(t.node(kids[i]).width, k.want[i], 1e-9) << k.name << " child " << i;
            EXPECT_NEAR(t.box(kids[i]).x0, x, 1e-9) << k.name << " child " << i;
            x += k.want[i];
        }
    }
}

// Sharing 200 among 20 children gives 10 each, 6e-10 above the maximum. The deviations add up to
// 1.2e-8, so a loop that waits for the total to vanish but freezes only records with a noticeable
// deviation of their own would never finish.
TEST(FrameLayout, FillDistributionEndsWhenNoRecordCanBeFixed) {
    // Each bound sits just under the share, so the total deviation is large while no single record deviates.
    LayoutDoc t;
    NodeId f = t.frame(t.page(), 200, 50, row_layout());
    std::vector<NodeId> kids;
    for (int i = 0; i < 20; ++i) {
        NodeId c = t.rect(f, 1, 1);
        t.node_mut(c).child_layout_mut().sizing_h = Sizing::fill;
        t.node_mut(c).child_layout_mut().max_w = 10 - 6e-10;
        kids.push_back(c);
    }
    t.run(f);
    for (NodeId c : kids) EXPECT_NEAR(t.node(c).width, 10, 1e-8);
}

// Two children of 10 in a frame of 100 leave 80 free. The space modes replace the gap instead of
// adding to it: spaceBetween puts all 80 between the children, spaceAround gives 40 per child with
// half in front, hence 20 and 20 + 10 + 40 = 70, and spaceEvenly in 110 splits 90 into three parts
// of 30.
TEST(FrameLayout, MainAlignmentStartAndSpacing) {
    struct Case {
        MainAlign align;
        double frame_w;
        std::vector<double> want_x;
    };
    for (const Case& k : std::vector<Case>{
             {MainAlign::min, 100, {0, 20}},
             {MainAlign::center, 100, {35, 55}},  // free 80, gaps 10
             {MainAlign::max, 100, {70, 90}},
             {MainAlign::spaceBetween, 100, {0, 90}},
             {MainAlign::spaceAround, 100, {20, 70}},
             {MainAlign::spaceEvenly, 110, {30, 70}},
             {MainAlign::spaceAround, 10, {0, 10}},  // negative free space: spacing 0
         }) {
        LayoutDoc t;
        AutoLayout al = row_layout(10);
        al.main_align = k.align;
        NodeId f = t.frame(t.page(), k.frame_w, 20, al);
        NodeId a = t.rect(f, 10, 10), b = t.rect(f, 10, 10);
        t.run(f);
        EXPECT_DOUBLE_EQ(t.box(a).x0, k.want_x[0]) << int(k.align);
        EXPECT_DOUBLE_EQ(t.box(b).x0, k.want_x[1]) << int(k.align);
    }
    LayoutDoc t;
    AutoLayout al = row_layout(10);
    al.main_align = MainAlign::spaceBetween;
    NodeId f = t.frame(t.page(), 100, 20, al);
    // A lone child has no neighbour to be spaced from, so it goes to the start and its own x of 50
    // is overwritten.
    NodeId only = t.rect(f, 10, 10, 50, 0);
    t.run(f);
    EXPECT_DOUBLE_EQ(t.box(only).x0, 0);
}

// There is no room for c after a and b, so it opens a second line at 10, the height of the first,
// plus the cross gap, which row_layout sets equal to the main gap.
TEST(FrameLayout, WrapsWithToleranceAndHugIgnoresWrap) {
    LayoutDoc t;
    AutoLayout al = row_layout(10);
    al.wrap = true;
    NodeId f = t.frame(t.page(), 50 + 1e-7, 100, al);  // 20 + 10 + 20 = 50 fits within 1e-6
    NodeId a = t.rect(f, 20, 10), b = t.rect(f, 20 + 1e-7, 10), c = t.rect(f, 20, 10);
    t.run(f);
    EXPECT_DOUBLE_EQ(t.box(a).y0, 0);
    EXPECT_DOUBLE_EQ(t.box(b).y0, 0);
    EXPECT_DOUBLE_EQ(t.box(c).y0, 20);  // second line after cross gap 10
    EXPECT_DOUBLE_EQ(t.box(c).x0, 0);

    LayoutDoc h;
    // Wrapping is still on in al, and 20 + 10 + 20 = 50 exceeds the width of 30. Both children
    // stay on one line because a hugging width follows the content and gives no limit to wrap at.
    NodeId g = h.frame(h.page(), 30, 100, al);
    h.node_mut(g).child_layout_mut().sizing_h = Sizing::hug;
    NodeId p = h.rect(g, 20, 10), q = h.rect(g, 20, 10);
    h.node_mut(q).child_layout_mut().sizing_h = Sizing::fill;  // counts as fixed when the frame hugs
    h.run(g);
    EXPECT_DOUBLE_EQ(h.box(p).y0, h.box(q).y0);
    EXPECT_DOUBLE_EQ(h.node(q).width, 20);
    EXPECT_DOUBLE_EQ(h.node(g).width, 50);
}

// The natural width of 160 exceeds the bound, so the text is measured again at 100. Its mode has
// to leave widthAndHeight too, since the width now comes from the bound and only the height from
// the text.
TEST(FrameLayout, TextChildFollowsItsTextAndBounds) {
    LayoutDoc t;
    NodeId f = t.frame(t.page(), 300, 300, row_layout());
    NodeId txt = t.text(f, 160, 20);
    t.node_mut(txt).child_layout_mut().max_w = 100;
    t.run(f);
    EXPECT_DOUBLE_EQ(t.node(txt).width, 100);
    EXPECT_DOUBLE_EQ(t.node(txt).height, 40);  // wrapped onto two lines
    EXPECT_EQ((*t.node(txt).as<TextData>()).auto_resize, AutoResize::height);
}

TEST(FrameLayout, FrameBoundsAndStrokeInsets) {
    LayoutDoc t;
    NodeId f = t.frame(t.page(), 50, 50, row_layout());
    t.node_mut(f).child_layout_mut().min_w = 80;
    t.run(f);
    EXPECT_DOUBLE_EQ(t.node(f).width, 80);

    // An inside stroke of weight 2 takes its full width from the content area on top of the
    // padding, 2 + 5 = 7. A centred stroke leaves the inset at the padding alone.
    for (auto [align, want] : std::vector<std::pair<StrokeAlign, double>>{{StrokeAlign::Inside, 7},
                                                                           {StrokeAlign::Center, 5}}) {
        LayoutDoc s;
        NodeId g = s.frame(s.page(), 100, 100, row_layout(0, 5));
        Node& n = s.node_mut(g);
        n.strokes_mut() = {Paint{}};
        n.stroke_mut().weight = 2;
        n.stroke_mut().align = align;
        NodeId c = s.rect(g, 10, 10);
        s.run(g);
        EXPECT_DOUBLE_EQ(s.box(c).x0, want);
        EXPECT_DOUBLE_EQ(s.box(c).y0, want);
    }
}

// The text with the deepest baseline, 24, stays at the top, and the small one moves down by 24 - 8
// = 16 so that both baselines meet. The rotated rectangle takes no part; its bounding box is put
// at the top of the line.
TEST(FrameLayout, BaselinesAlignTextsAndSkipRotatedChildren) {
    LayoutDoc t;
    AutoLayout al = row_layout();
    al.cross_align = CrossAlign::baseline;
    NodeId f = t.frame(t.page(), 300, 100, al);
    NodeId small = t.text(f, 50, 10), big = t.text(f, 50, 30);
    t.measure.baseline[small] = 8;
    t.measure.baseline[big] = 24;
    NodeId rotated = t.rect(f, 10, 10);
    t.node_mut(rotated).transform = Affine::rotate(0.5);
    t.run(f);
    EXPECT_DOUBLE_EQ(t.box(big).y0, 0);
    EXPECT_DOUBLE_EQ(t.box(small).y0, 16);
    EXPECT_DOUBLE_EQ(t.box(rotated).y0, 0);
}

// The text lies 34 steps below chain[0] and 31 below chain[3]; the search gives up on the first
// and still answers for the second, so the limit lies between. The frames sit at 0,0 without
// padding, so the 7 comes out unchanged.
TEST(FrameLayout, BaselineSearchStopsAtDepthLimit) {
    LayoutDoc t;
    NodeId parent = t.page();
    std::vector<NodeId> chain;
    for (int i = 0; i < 34; ++i) {
        parent = t.frame(parent, 100, 100, row_layout());
        chain.push_back(parent);
    }
    NodeId txt = t.text(parent, 10, 10);
    t.measure.baseline[txt] = 7;
    // Asking the text itself needs no descent, so even a starting depth of 200 gives an answer.
    EXPECT_EQ(layout_node_baseline(t.doc, txt, t.measure, 200), 7);
    EXPECT_FALSE(layout_node_baseline(t.doc, chain[0], t.measure, 0));
    EXPECT_EQ(layout_node_baseline(t.doc, chain[3], t.measure, 0), 7);
}

// The cross axis is horizontal here and has 100 - 2 * 10 = 80 available. Centring puts a at 10 +
// (80 - 20) / 2 = 40, while the fill child takes all 80 and begins at the padding.
TEST(FrameLayout, CrossFillAndVerticalLayouts) {
    LayoutDoc t;
    AutoLayout al = row_layout(5, 10);
    al.mode = LayoutMode::vertical;
    al.cross_align = CrossAlign::center;
    NodeId f = t.frame(t.page(), 100, 200, al);
    NodeId a = t.rect(f, 20, 30), b = t.rect(f, 20, 30);
    t.node_mut(b).child_layout_mut().sizing_h = Sizing::fill;
    t.run(f);
    EXPECT_DOUBLE_EQ(t.box(a).x0, 40);
    EXPECT_DOUBLE_EQ(t.box(a).y0, 10);
    EXPECT_DOUBLE_EQ(t.box(b).y0, 45);
    EXPECT_DOUBLE_EQ(t.node(b).width, 80);
    EXPECT_DOUBLE_EQ(t.box(b).x0, 10);
}

TEST(FrameLayout, NestedAutoLayoutHugsInnerContent) {
    LayoutDoc t;
    NodeId outer = t.frame(t.page(), 400, 100, row_layout(0, 0));
    t.node_mut(outer).child_layout_mut().sizing_h = Sizing::hug;
    NodeId inner = t.frame(outer, 10, 10, row_layout(0, 5));
    t.node_mut(inner).child_layout_mut().sizing_h = Sizing::hug;
    t.node_mut(inner).child_layout_mut().sizing_v = Sizing::hug;
    t.rect(inner, 30, 20);
    // The inner frame is laid out on its own first, so it already holds its hugged 30 + 2 * 5 = 40
    // by 20 + 2 * 5 = 30 when the outer frame adds up its content.
    layout_frame(t.doc, inner, t.measure);
    t.run(outer);
    EXPECT_DOUBLE_EQ(t.node(inner).width, 40);
    EXPECT_DOUBLE_EQ(t.node(inner).height, 30);
    EXPECT_DOUBLE_EQ(t.node(outer).width, 40);
}

TEST(FrameLayout, DeeplyNestedFramesDoNotExhaustTheStack) {
    // A crafted file may nest frames arbitrarily deep; every nesting level here would recurse.
    for (bool with_layout : {false, true}) {
        LayoutDoc t;
        NodeId parent = t.page();
        NodeId top = 0;
        for (int i = 0; i < 100000; ++i) {
            NodeId f = t.frame(parent, 100, 100, with_layout ? std::optional(row_layout()) : std::nullopt);
            Node& n = t.node_mut(f);
            n.child_layout_mut().sizing_h = Sizing::fill;
            n.constraints.horizontal = HConstraint::leftRight;
            if (i == 0) top = f;
            parent = f;
        }
        t.node_mut(top).width = 300;
        if (with_layout)
            t.run(top);
        else
            layout_apply_constraints(t.doc, top, 100, 100);
        // Top grew from 100 to 300, and the frame directly below must follow in both modes, as a
        // fill child or by keeping both edge distances at 0. Nothing is required of the widths
        // further down.
        NodeId second = t.node(top).children.at(0);
        EXPECT_DOUBLE_EQ(t.node(second).width, 300) << with_layout;
    }
}

// Each level's fill child is resized more than once per pass; laying it out again each time at the same size
// multiplied the work by the nesting depth's power of two.
TEST(FrameLayout, NestedFillFramesAreLaidOutOncePerSize) {
    struct CountingMeasure : testing::FakeMeasure {
        mutable long calls = 0;
        std::optional<std::pair<double, double>> natural_size(const Document& d, NodeId id) const override {
            ++calls;
            return FakeMeasure::natural_size(d, id);
        }
    };
    constexpr int kLevels = 64;
    for (bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "wrapping row");
        LayoutDoc t;
        CountingMeasure measure;
        AutoLayout al = row_layout(4, 2);
        al.wrap = true;
        if (grid) {
            al.mode = LayoutMode::grid;
            al.grid_columns = 1;
            al.grid_rows = 0;
        }
        NodeId outer = t.frame(t.page(), 1000, 1000, al);
        NodeId parent = outer;
        for (int level = 0; level < kLevels; ++level) {
            NodeId f = t.frame(parent, 10, 10, al);
            t.node_mut(f).child_layout_mut().sizing_h = Sizing::fill;
            parent = f;
        }
        NodeId txt = t.text(parent, 30, 10);
        // The text helper registers natural sizes in the document's own measure, so the table is
        // copied into the counting one, and only after the text exists; an earlier copy would
        // leave the text unknown.
        measure.natural = t.measure.natural;
        layout_frame(t.doc, outer, measure);
        // The bound is 64 * 16 = 1024 calls, while doubling at every level would head for 2 to the
        // power of 64.
        EXPECT_LT(measure.calls, kLevels * 16);
        EXPECT_DOUBLE_EQ(t.node(txt).width, 30);
        EXPECT_GT(t.node(parent).width, 0);
    }
}

// Counts requests for natural sizes and for heights at a width, and passes both on to FakeMeasure,
// so counting does not alter the layout.
struct CountingMeasure : testing::FakeMeasure {
    mutable long calls = 0;
    std::optional<std::pair<double, double>> natural_size(const Document& d, NodeId id) const override {
        ++calls;
        return FakeMeasure::natural_size(d, id);
    }
    std::optional<double> size_at_width(const Document& d, NodeId id, double width) const override {
        ++calls;
        return FakeMeasure::size_at_width(d, id, width);
    }
};

struct NestShape {
    LayoutMode mode;
    bool wrap;
    Sizing sizing_h, sizing_v;
};

// A nest of frames of one layout, each holding a text and the next frame; laid out from scratch once.
long layout_work(const NestShape& s, int levels) {
    // The number of measure calls stands for the work done. A fresh document per call keeps the
    // results of one nest from lowering the count of the next.
    LayoutDoc t;
    CountingMeasure measure;
    AutoLayout al = testing::row_layout(4, 2);
    al.mode = s.mode;
    al.wrap = s.wrap;
    al.grid_columns = 2;
    al.grid_rows = 0;
    NodeId parent = t.frame(t.page(), 1000, 800, al);
    const NodeId outer = parent;
    for (int level = 0; level < levels; ++level) {
        t.text(parent, 30, 10);
        NodeId f = t.frame(parent, 10, 10, al);
        t.node_mut(f).child_layout_mut().sizing_h = s.sizing_h;
        t.node_mut(f).child_layout_mut().sizing_v = s.sizing_v;
        parent = f;
    }
    measure.natural = t.measure.natural;
    layout_frame(t.doc, outer, measure);
    return measure.calls;
}

// Every frame of a nest is laid out a bounded number of times per pass, whatever the sizings: a level whose
// child is laid out twice at different sizes doubles the work below it.
TEST(FrameLayout, NestedFramesAreLaidOutInLinearWork) {
    std::vector<NestShape> shapes;
    const std::pair<LayoutMode, bool> layouts[] = {
        {LayoutMode::horizontal, false}, {LayoutMode::horizontal, true}, {LayoutMode::vertical, true},
        {LayoutMode::grid, false}};
    for (auto [mode, wrap] : layouts)
        for (Sizing h : {Sizing::fixed, Sizing::hug, Sizing::fill})
            for (Sizing v : {Sizing::fixed, Sizing::hug, Sizing::fill}) shapes.push_back({mode, wrap, h, v});
    for (const NestShape& s : shapes) {
        SCOPED_TRACE(fmt::format("mode {} wrap {} sizing {} {}", int(s.mode), s.wrap, int(s.sizing_h),
                                 int(s.sizing_v)));
        // If each level doubled the work below it, eight more levels would multiply the count by
        // 2^8 = 256, far beyond the limit checked here.
        const long shallow = layout_work(s, 8), deep = layout_work(s, 16);
        // Twice the levels, about twice the work (text measures: a few per level per layout).
        EXPECT_LE(deep, 2 * shallow + 16);
    }
}

}  // namespace
}  // namespace zelto
