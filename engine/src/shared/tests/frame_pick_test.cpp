/*
 * Checks which frame lies under a point, and which distance lines a guide gets inside a frame.
 * Small documents are built by hand with fixed ids, so the expected results can be named directly.
 * Two pick routines are compared on the same trees: one looks for a container, the other prefers
 * frames with auto layout. Stacking order, exclusions, hidden or locked layers, instances and
 * nesting depth decide the result.
 */
#include "zelto/engine/routines/frame_pick.hpp"

#include <gtest/gtest.h>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "areas/view/guide_distance.hpp"

namespace zelto {
namespace {

// Holds a document with one page and offers short calls for building and picking. Ids are chosen
// by the caller and must be unique within a test.
struct PickDoc {
    Document doc = doc_new_document("t");
    NodeId page = doc.pages.at(0);

    NodeId add(NodeId parent, NodeId id, NodeKind kind, double x, double y, double w, double h) {
        Node n = doc_node_new(id, std::move(kind), "n", w, h);
        n.transform = Affine::translate(x, y);
        auto r = doc_insert_node(doc, std::move(n), parent);
        // `EXPECT` is needed here because GoogleTest's `ASSERT` macros return without a value and
        // can't be used in a function that returns one.
        EXPECT_TRUE(r.has_value());
        return id;
    }
    Node& mut(NodeId id) { return **doc_node_mut(doc, id); }

    // Walks the page's children from last to first and stops at the first hit, so the layer added
    // later wins where two overlap. Layers in `excl` are passed over.
    std::optional<NodeId> container(double x, double y, std::vector<NodeId> excl = {}) const {
        const Node* p = doc_node(doc, page);
        for (auto it = p->children.rbegin(); it != p->children.rend(); ++it)
            if (auto hit = engine_pick_container_at(doc, *it, x, y, excl, 0, false)) return hit;
        return std::nullopt;
    }
    // Same back-to-front walk with the layer routine, so differences between the two results come
    // from the routines and not from the order.
    std::optional<NodeId> layer(double x, double y, std::vector<NodeId> excl = {}) const {
        const Node* p = doc_node(doc, page);
        for (auto it = p->children.rbegin(); it != p->children.rend(); ++it)
            if (auto hit = engine_pick_layer_at(doc, *it, x, y, excl, false, false, 0)) return hit;
        return std::nullopt;
    }
};

TEST(FramePick, ContainerBasics) {
    PickDoc d;
    d.add(d.page, 10, FrameKind{}, 0, 0, 100, 100);
    d.add(10, 11, RectangleKind{}, 10, 10, 20, 20);
    d.add(d.page, 20, FrameKind{}, 50, 50, 100, 100);  // overlaps 10, later wins
    // The point is over rectangle 11, which spans 10 to 30, yet the answer is the frame around it:
    // a rectangle is no container.
    EXPECT_EQ(d.container(15, 15), 10u);
    EXPECT_EQ(d.container(60, 60), 20u);
    EXPECT_EQ(d.container(0, 0), 10u);      // left/top edge inside
    EXPECT_EQ(d.container(150, 60), std::nullopt);  // right edge outside
    EXPECT_EQ(d.container(60, 60, {20}), 10u);      // excluded: the one below
    // With the upper frame hidden, the pick falls through to the one below, as it did with the
    // exclusion.
    d.mut(20).visible = false;
    EXPECT_EQ(d.container(60, 60), 10u);
    d.mut(10).locked = true;
    EXPECT_EQ(d.container(15, 15), std::nullopt);
}

TEST(FramePick, GroupsAreSearchedAndInstancesAreOpaque) {
    PickDoc d;
    d.add(d.page, 10, GroupKind{}, 0, 0, 100, 100);
    d.add(10, 11, FrameKind{}, 0, 0, 50, 50);
    // The group is never the answer itself, but the search goes on into its children.
    EXPECT_EQ(d.container(10, 10), 11u);
    EXPECT_EQ(d.layer(10, 10), 11u);

    d.add(d.page, 20, ComponentKind{}, 200, 0, 100, 100);
    ComponentKind comp;
    comp.props["content"] = PropSlot{};
    (*d.mut(20).as_mut<ComponentKind>()) = comp;
    d.add(d.page, 30, InstanceKind{}, 400, 0, 100, 100);
    d.add(30, 31, FrameKind{}, 0, 0, 50, 50);
    d.add(30, 32, FrameKind{}, 50, 50, 50, 50);
    // Neither the instance nor the frames in it are returned, since those frames have no `slot`
    // reference.
    EXPECT_EQ(d.container(410, 10), std::nullopt);
    EXPECT_EQ(d.layer(410, 10), std::nullopt);
    EXPECT_EQ(d.container(460, 60), std::nullopt);
}

TEST(FramePick, SlotContentInsideInstanceIsFound) {
    PickDoc d;
    d.add(d.page, 20, ComponentKind{}, 0, 0, 100, 100);
    ComponentKind comp;
    comp.props["content"] = PropSlot{};
    (*d.mut(20).as_mut<ComponentKind>()) = comp;
    d.add(20, 21, InstanceKind{}, 0, 0, 100, 100);
    d.add(21, 22, FrameKind{}, 0, 0, 50, 50);
    // The frame names the property `content`, which the enclosing component 20 declares as a slot.
    // That link opens instance 21 to both picks.
    d.mut(22).prop_refs_mut()["slot"] = "content";
    EXPECT_TRUE(comp_slot_prop_of_frame(d.doc, 22));
    EXPECT_EQ(d.container(10, 10), 22u);
    EXPECT_EQ(d.layer(10, 10), 22u);
    // Component 20 has no property `other`, so the link is broken. The instance is closed again
    // and the pick ends at the component around it.
    d.mut(22).prop_refs_mut()["slot"] = "other";
    EXPECT_FALSE(comp_slot_prop_of_frame(d.doc, 22));
    EXPECT_EQ(d.container(10, 10), 20u);
}

TEST(FramePick, AutoLayoutFallsBackToEnclosingLayoutFrame) {
    PickDoc d;
    d.add(d.page, 10, FrameKind{}, 0, 0, 100, 100);
    d.mut(10).layout_mut() = AutoLayout{};
    d.add(10, 11, FrameKind{}, 10, 10, 50, 50);
    // Frame 11 has no layout of its own, so the layer pick goes up to 10, which has one. In the
    // group test a plain frame without such a parent was returned itself.
    EXPECT_EQ(d.layer(20, 20), 10u);
    EXPECT_EQ(d.container(20, 20), 11u);
    d.mut(11).layout_mut() = AutoLayout{};
    EXPECT_EQ(d.layer(20, 20), 11u);
    EXPECT_EQ(d.layer(20, 20, {11}), 10u);
}

TEST(FramePick, DepthLimit) {
    PickDoc d;
    NodeId parent = d.page;
    // Ids run from 100 to 299, each frame inside the one before. The first has depth 0 and the
    // search stops at depth 128, so the answer is 228 and not the innermost 299.
    for (NodeId i = 0; i < 200; ++i) parent = d.add(parent, 100 + i, FrameKind{}, 0, 0, 10, 10);
    EXPECT_EQ(d.container(5, 5), 100u + 128);
    EXPECT_EQ(d.layer(5, 5), 100u + 128);
}

TEST(GuideDistance, Lines) {
    PickDoc d;
    d.add(d.page, 10, FrameKind{}, 0, 0, 100, 40);
    // A guide on the frame's edge, an unknown node and a position that isn't a number all give no
    // lines.
    EXPECT_TRUE(guide_distance_lines(d.doc, 10, true, 0).empty());
    EXPECT_TRUE(guide_distance_lines(d.doc, 99, true, 50).empty());
    EXPECT_TRUE(guide_distance_lines(d.doc, 10, true, std::nan("")).empty());
    // Without children the distances run to the frame's edges: 30 to the left and 100 - 30 = 70 to
    // the right, drawn at half the height, y = 20.
    auto lines = guide_distance_lines(d.doc, 10, true, 30);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (MeasureLine{"30", 0, 20, 30, 20, false}));
    EXPECT_EQ(lines[1], (MeasureLine{"70", 30, 20, 100, 20, false}));

    d.add(10, 11, RectangleKind{}, 10, 0, 20, 10);   // right edge on the guide: counts on both sides
    // Child 11 spans 10 to 30, so the guide touches its right edge and the distance is 0 on both
    // sides, which draws nothing.
    EXPECT_TRUE(guide_distance_lines(d.doc, 10, true, 30).empty());
    d.add(10, 12, RectangleKind{}, 50, 30, 20, 10);  // right side
    d.add(10, 13, RectangleKind{}, 50, 0, 20, 2);    // same edge, later: loses the tie
    // To the left, 35 - 30 = 5 at y = 5, the middle of child 11. To the right, 50 - 35 = 15 at y =
    // 35, the middle of child 12; had child 13 won the tie, y would be 1.
    lines = guide_distance_lines(d.doc, 10, true, 35);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (MeasureLine{"5", 30, 5, 35, 5, false}));
    EXPECT_EQ(lines[1], (MeasureLine{"15", 35, 35, 50, 35, false}));

    // For a horizontal guide the axes swap. Above it child 11 ends at 10, giving 2.5; below it
    // child 12 is nearest, and its middle is x = 60.
    auto horiz = guide_distance_lines(d.doc, 10, false, 12.5);
    ASSERT_EQ(horiz.size(), 2u);
    EXPECT_EQ(horiz[0], (MeasureLine{"2.5", 20, 10, 20, 12.5, false}));  // drawn at the winning child's middle
    EXPECT_EQ(horiz[1].x0, 60);
    // Labels are rounded to two decimals and drop trailing zeros.
    EXPECT_EQ(measure_length_label(12.345), "12.35");
    EXPECT_EQ(measure_length_label(12.0), "12");
    EXPECT_EQ(measure_length_label(0.5), "0.5");
}

}  // namespace
}  // namespace zelto
