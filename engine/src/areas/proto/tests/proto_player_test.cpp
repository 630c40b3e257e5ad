// The prototype player: where a destination lands, swapping a variant instance, inherited
// interactions and the hotspots under the pointer.
#include <gtest/gtest.h>

#include "routine_layers.hpp"
#include "zelto/document/expr_parse.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/proto/player.hpp"

namespace zelto {
namespace {

using test::make;

// Two clicks made with the same destination compare equal, which the tests on inheritance rely on.
Interaction click_to(NodeId dest) {
    Interaction i;
    i.trigger = TriggerOnClick{};
    i.actions.push_back(ActionNavigate{dest, false});
    return i;
}

TEST(ProtoPlayer, DestinationLandsOnTopFramesAndRemembersSections) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId top = make(doc, page, FrameKind{}, 0, 0, 100, 100);
    const NodeId deep = make(doc, top, RectangleKind{}, 10, 10, 5, 5);
    const NodeId loose = make(doc, page, RectangleKind{}, 500, 500, 5, 5);
    SectionMemory memory;
    // A layer inside a frame leads to the frame around it, but a loose layer on the page, below,
    // is its own destination.
    EXPECT_EQ(doc_present_resolve_destination(doc, deep, memory), top);
    EXPECT_EQ(doc_present_resolve_destination(doc, loose, memory), loose);
    EXPECT_EQ(doc_present_resolve_destination(doc, 9999, memory), std::nullopt);

    const NodeId section = make(doc, page, SectionKind{}, 1000, 0, 800, 800);
    // The section's frames are created in the reverse of reading order, so taking the first child
    // would give the wrong answer.
    const NodeId lower = make(doc, section, FrameKind{}, 0, 300, 50, 50);
    const NodeId upper_right = make(doc, section, FrameKind{}, 200, 100, 50, 50);
    const NodeId upper_left = make(doc, section, FrameKind{}, 100, 100, 50, 50);
    EXPECT_EQ(doc_present_resolve_destination(doc, section, memory), upper_left);  // top edge, then left edge

    // Visiting `lower` records it as the last frame seen in its section, and this outweighs its
    // position when the section is the destination again.
    doc_present_remember_sections(doc, lower, memory);
    EXPECT_EQ(memory.at(section), lower);
    EXPECT_EQ(doc_present_resolve_destination(doc, section, memory), lower);

    // The remembered frame moved out of the section: back to reading order.
    ASSERT_TRUE(doc_move_node(doc, lower, page, std::nullopt).has_value());
    // A remembered frame counts only while it is still in the section. Otherwise the choice falls
    // back to the top edge, 100, and then the left edge, 100 before 200.
    EXPECT_EQ(doc_present_resolve_destination(doc, section, memory), upper_left);
    (void)upper_right;

    const NodeId empty = make(doc, page, SectionKind{}, 3000, 0, 100, 100);
    // A section without frames gives no destination at all, not the section itself.
    EXPECT_EQ(doc_present_resolve_destination(doc, empty, memory), std::nullopt);
}

TEST(ProtoPlayer, ChangeTargetSwapsTheSiblingVariantInstance) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId set = make(doc, page, ComponentSetKind{}, 0, 0, 300, 100);
    const NodeId on = make(doc, set, ComponentKind{}, 0, 0, 100, 100, "State=On");
    const NodeId off = make(doc, set, ComponentKind{}, 100, 0, 100, 100, "State=Off");
    const NodeId other = make(doc, page, ComponentKind{}, 500, 0, 100, 100);

    // The instance of a variant sits inside an instance of an unrelated component, so the search
    // has two candidates to choose between.
    const NodeId outer = make(doc, page, InstanceKind{other, {}}, 0, 500, 300, 300);
    const NodeId inst = make(doc, outer, InstanceKind{off, {}}, 0, 0, 100, 100);
    const NodeId label = make(doc, inst, TextData{}, 0, 0, 50, 20);
    // Starting from the label, the search climbs to the instance whose component `off` is in the
    // same set as the target `on`.
    EXPECT_EQ(doc_present_change_to_target(doc, label, on), inst);
    EXPECT_EQ(doc_present_change_to_target(doc, inst, on), inst);

    // Inside an instance of an unrelated component: the nearest enclosing instance.
    const NodeId plain = make(doc, outer, RectangleKind{}, 200, 0, 10, 10);
    // No instance of the set encloses this rectangle, so the instance around it is taken although
    // its component is unrelated to the target.
    EXPECT_EQ(doc_present_change_to_target(doc, plain, on), outer);
    EXPECT_EQ(doc_present_change_to_target(doc, plain, other), outer);
    const NodeId free = make(doc, page, RectangleKind{}, 900, 900, 10, 10);
    // With no instance anywhere above the layer, there is nothing to swap.
    EXPECT_EQ(doc_present_change_to_target(doc, free, on), std::nullopt);
}

TEST(ProtoPlayer, InstancesInheritTheirMainComponentsInteractions) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId main = make(doc, page, ComponentKind{}, 0, 0, 100, 100);
    const NodeId inst = make(doc, page, InstanceKind{main, {}}, 200, 0, 100, 100);
    // The two clicks have different destinations, so the result shows which of them was kept.
    const Interaction own = click_to(page);
    const Interaction inherited = click_to(main);
    Interaction hover = click_to(main);
    hover.trigger = TriggerOnHover{};
    doc_node_mut_opt(doc, main)->interactions_mut() = {inherited, hover};
    // The instance starts with a copy of its component's click before its own, and that copy must
    // not survive next to it.
    doc_node_mut_opt(doc, inst)->interactions_mut() = {inherited, own};
    // The setup above marks nodes as changed, so the set is emptied to show only what preparing
    // writes.
    doc.changed.clear();

    // The instance's own click replaces the component's click; the component's hover stays.
    doc_present_prepare_instances(doc);
    // The instance's own interaction comes first and the inherited hover follows. The order
    // matters because the lists are compared as a whole.
    EXPECT_EQ(doc_node(doc, inst)->interactions(), (std::vector<Interaction>{own, hover}));
    EXPECT_TRUE(doc.changed.contains(inst));

    // Already what the rule gives: not written again.
    doc.changed.clear();
    // Preparing a second time works out the same list, so the instance must not be marked as
    // changed again.
    doc_present_prepare_instances(doc);
    EXPECT_FALSE(doc.changed.contains(inst));
}

TEST(ProtoPlayer, HotspotsSkipHiddenLayersAndFollowClips) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId frame = make(doc, page, FrameKind{}, 0, 0, 100, 100);
    doc_node_mut_opt(doc, frame)->clip = true;
    doc_node_mut_opt(doc, frame)->interactions_mut() = {click_to(page)};
    const NodeId partly = make(doc, frame, RectangleKind{}, 80, 10, 40, 20);
    const NodeId outside = make(doc, frame, RectangleKind{}, 150, 10, 20, 20);
    const NodeId group = make(doc, frame, GroupKind{}, 0, 0, 50, 50);
    const NodeId hidden_child = make(doc, group, RectangleKind{}, 0, 0, 10, 10);
    // All of these layers have an interaction, so only clipping and visibility can leave one out.
    for (NodeId id : {partly, outside, group, hidden_child}) doc_node_mut_opt(doc, id)->interactions_mut() = {click_to(page)};
    // Hiding the group must take its child along, although the child itself is still visible.
    doc_node_mut_opt(doc, group)->visible = false;

    const std::vector<Hotspot> spots = doc_present_hotspots(doc, frame);
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots[0], (Hotspot{frame, 0, 0, 100, 100}));
    // A hotspot holds its edges, not its size. The layer spans 80 to 120 across, and the frame's
    // clip cuts the right edge to 100. The layer starting at 150 lies wholly outside and gives
    // none.
    EXPECT_EQ(spots[1], (Hotspot{partly, 80, 10, 100, 30}));

    // Without clipping the whole layer counts.
    doc_node_mut_opt(doc, frame)->clip = false;
    const std::vector<Hotspot> open = doc_present_hotspots(doc, frame);
    // The layer outside the frame now counts as well, while the hidden group and its child are
    // still left out.
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[1], (Hotspot{partly, 80, 10, 120, 30}));
    EXPECT_EQ(open[2].id, outside);
}

}  // namespace
}  // namespace zelto
