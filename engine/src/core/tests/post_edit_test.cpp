/*
 * Runs the whole post-edit pass over small and large edits, with the services of the real build,
 * and checks what it leaves in the document. Each test builds layers, settles them so that the
 * earlier version and the document agree, edits the document and lets the pass run again. The pass
 * works out its task from the difference between the two versions and from the list of changed
 * nodes, so a test must settle its setup before the edit it wants to measure. Expectations cover
 * group bounds, auto layout positions, sizing modes, dev marks with their snapshots, and which
 * records stay shared.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/engine/engine_build.hpp"
#include "zelto/document/tree_edit.hpp"
#include "core/post_edit.hpp"

namespace zelto {
namespace {

using test::add_rect;

// The previous version is a copy; the edit happens on the document.
struct Versions {
    Document doc;
    // Starts as a default document, so the first settle compares the built layers with an earlier
    // version that holds none of them.
    Document prev;
    // Makes the current state the new starting point. The reconcile has to come first, since it
    // reads the old prev; copying before it would leave no difference to work from. Both change
    // lists are emptied afterwards, so the next pass starts from the edits made after this call.
    void settle() {
        engine_doc_reconcile(doc, prev, engine_build_services());
        prev = doc_document_clone(doc);
        doc.changed.clear();
        prev.changed.clear();
    }
};

TEST(PostEdit, NothingChangedIsNothingDone) {
    Versions v{new_empty_document("d"), {}};
    add_rect(v.doc, 0, 0, 1, 1);
    v.settle();
    Document before = doc_document_clone(v.doc);
    // Called directly rather than through settle, which replaces prev and clears the change list
    // itself and would make the last check below pass whatever the reconcile did.
    engine_doc_reconcile(v.doc, v.prev, engine_build_services());
    // Id 2 is the rectangle. The check is on the identity of the record, so rewriting the node
    // with equal values would fail it too.
    EXPECT_TRUE(v.doc.nodes.find(2)->same(*before.nodes.find(2)));
    EXPECT_TRUE(v.doc.changed.empty());
}

TEST(PostEdit, WorkIsWrittenNodesOrChangedVariables) {
    Versions v{new_empty_document("d"), {}};
    const NodeId r = add_rect(v.doc, 0, 0, 1, 1);
    v.settle();
    EXPECT_FALSE(engine_doc_needs_reconcile(v.doc, v.prev));
    v.doc.styles.mut();  // a private copy of equal styles is no work either
    EXPECT_FALSE(engine_doc_needs_reconcile(v.doc, v.prev));
    doc_node_mut_opt(v.doc, r)->name = "x";
    EXPECT_TRUE(engine_doc_needs_reconcile(v.doc, v.prev));
    v.settle();
    Variable var;
    var.id = "v1";
    // No node is written here, yet the pass has work: a variable's value may reach any layer bound
    // to it.
    v.doc.variables.mut().variables.push_back(var);
    EXPECT_TRUE(engine_doc_needs_reconcile(v.doc, v.prev));
}

TEST(PostEdit, GroupsFollowTheirChildrenAndEmptyOnesGo) {
    Versions v{new_empty_document("d"), {}};
    NodeId outer = *doc_create_node(v.doc, v.doc.pages[0], GroupKind{}, "Outer", 0, 0, 1, 1);
    NodeId inner = *doc_create_node(v.doc, outer, GroupKind{}, "Inner", 0, 0, 1, 1);
    NodeId a = add_rect(v.doc, 0, 0, 10, 10, inner);
    NodeId b = add_rect(v.doc, 100, 50, 10, 10, inner);
    v.settle();
    // The 1 by 1 sizes given above are placeholders that the pass replaces. The children span 0 to
    // 100 + 10 across and 0 to 50 + 10 down, so the inner group becomes 110 by 60, and the outer
    // one takes the same bounds from it.
    EXPECT_DOUBLE_EQ(doc_node(v.doc, inner)->width, 110);
    EXPECT_DOUBLE_EQ(doc_node(v.doc, outer)->height, 60);

    ASSERT_TRUE(doc_remove_node(v.doc, b));
    v.settle();
    EXPECT_DOUBLE_EQ(doc_node(v.doc, inner)->width, 10);
    EXPECT_DOUBLE_EQ(doc_node(v.doc, outer)->width, 10);

    ASSERT_TRUE(doc_remove_node(v.doc, a));
    // Removing the last rectangle empties the inner group, and removing that group empties the
    // outer one, so a single pass has to follow the chain upwards. Without settle, the empty
    // change list checked at the end is the work of the reconcile itself.
    engine_doc_reconcile(v.doc, v.prev, engine_build_services());
    EXPECT_FALSE(doc_node(v.doc, inner));
    EXPECT_FALSE(doc_node(v.doc, outer));
    EXPECT_TRUE(v.doc.changed.empty());
}

TEST(PostEdit, DevModeMarksAndSnapshots) {
    Versions v{new_empty_document("d"), {}};
    NodeId frame = *doc_create_node(v.doc, v.doc.pages[0], FrameKind{}, "Frame", 0, 0, 100, 100);
    NodeId child = add_rect(v.doc, 0, 0, 10, 10, frame);
    v.settle();
    doc_node_mut_opt(v.doc, frame)->dev_status = DevStatus::readyForDev;  // itself no change
    // The ready status must be in the earlier version before the child is edited, because a frame
    // made ready by the same edit gets no mark.
    v.settle();
    EXPECT_FALSE(doc_node(v.doc, frame)->dev_changed);
    EXPECT_TRUE(v.doc.dev_snapshots->empty());

    doc_node_mut_opt(v.doc, child)->name = "Renamed";
    v.settle();
    EXPECT_TRUE(doc_node(v.doc, frame)->dev_changed);
    ASSERT_EQ(v.doc.dev_snapshots->count(frame), 1u);
    const auto& snap = *v.doc.dev_snapshots->at(frame);
    // The snapshot holds the frame first and then its child, as they were before the edit: the
    // child still has the name add_rect gave it.
    ASSERT_EQ(snap.nodes.size(), 2u);
    EXPECT_EQ(snap.nodes[1]->name, "Rectangle");

    doc_node_mut_opt(v.doc, child)->name = "Again";  // the first snapshot stays
    v.settle();
    EXPECT_EQ(v.doc.dev_snapshots->at(frame)->nodes[1]->name, "Rectangle");

    // Leaving the ready state drops the snapshot, even though the frame had changed while it was
    // ready.
    doc_node_mut_opt(v.doc, frame)->dev_status = DevStatus::completed;
    v.settle();
    EXPECT_TRUE(v.doc.dev_snapshots->empty());
}

TEST(PostEdit, AutoLayoutKeepsUntouchedChildrenShared) {
    Versions v{new_empty_document("d"), {}};
    NodeId frame = *doc_create_node(v.doc, v.doc.pages[0], FrameKind{}, "Row", 0, 0, 300, 100);
    doc_node_mut_opt(v.doc, frame)->layout_mut() = AutoLayout{};
    NodeId a = add_rect(v.doc, 0, 0, 10, 10, frame);
    NodeId b = add_rect(v.doc, 0, 0, 10, 10, frame);
    NodeId c = add_rect(v.doc, 0, 0, 10, 10, frame);
    v.settle();
    EXPECT_DOUBLE_EQ(doc_node(v.doc, b)->transform.e(), 30);  // padding 10, width 10, gap 10
    // Widening the last child moves nothing else: the others stay shared with the earlier version.
    doc_node_mut_opt(v.doc, c)->width = 50;
    engine_doc_reconcile(v.doc, v.prev, engine_build_services());
    // The row is laid out again because of c, but a and b come out where they were and must keep
    // their old records. Writing equal positions back would give them new ones and break the
    // sharing.
    EXPECT_TRUE(v.doc.nodes.find(a)->same(*v.prev.nodes.find(a)));
    EXPECT_TRUE(v.doc.nodes.find(b)->same(*v.prev.nodes.find(b)));
    EXPECT_TRUE(v.doc.changed.empty());
}

// Edits touching most of the document: the pass reads them in one sweep rather than one by one,
// and must reach the same groups, frames and dev marks as for a small edit.
TEST(PostEdit, LargeEditsReachEveryAffectedGroup) {
    Versions v{new_empty_document("d"), {}};
    NodeId outer = *doc_create_node(v.doc, v.doc.pages[0], GroupKind{}, "Outer", 0, 0, 1, 1);
    NodeId left = *doc_create_node(v.doc, outer, GroupKind{}, "Left", 0, 0, 1, 1);
    NodeId right = *doc_create_node(v.doc, outer, GroupKind{}, "Right", 0, 0, 1, 1);
    std::vector<NodeId> in_left, in_right;
    for (int i = 0; i < 100; ++i) in_left.push_back(add_rect(v.doc, i, 0, 10, 10, left));
    for (int i = 0; i < 100; ++i) in_right.push_back(add_rect(v.doc, 500 + i, 0, 10, 10, right));
    v.settle();
    // The left rectangles reach from 0 to 99 + 10 = 109 and the right ones from 500 to 599 + 10 =
    // 609, so the outer group is 609 wide.
    EXPECT_DOUBLE_EQ(doc_node(v.doc, outer)->width, 609);

    // All of the right group goes, and all but the first of the left one.
    for (NodeId id : in_right) ASSERT_TRUE(doc_remove_node(v.doc, id));
    for (std::size_t i = 1; i < in_left.size(); ++i) ASSERT_TRUE(doc_remove_node(v.doc, in_left[i]));
    v.settle();
    EXPECT_FALSE(doc_node(v.doc, right));
    ASSERT_TRUE(doc_node(v.doc, left));
    EXPECT_DOUBLE_EQ(doc_node(v.doc, left)->width, 10);
    EXPECT_DOUBLE_EQ(doc_node(v.doc, outer)->width, 10);
    // The emptied group must also leave its parent's child list, not just the node table.
    EXPECT_EQ(doc_node(v.doc, outer)->children, std::vector<NodeId>{left});
}

TEST(PostEdit, LargeEditsLayOutEveryFrameAbove) {
    Versions v{new_empty_document("d"), {}};
    NodeId outer = *doc_create_node(v.doc, v.doc.pages[0], FrameKind{}, "Outer", 0, 0, 2000, 200);
    doc_node_mut_opt(v.doc, outer)->layout_mut() = AutoLayout{};
    NodeId inner = *doc_create_node(v.doc, outer, FrameKind{}, "Inner", 0, 0, 1500, 100);
    doc_node_mut_opt(v.doc, inner)->layout_mut() = AutoLayout{};
    std::vector<NodeId> rects;
    for (int i = 0; i < 60; ++i) rects.push_back(add_rect(v.doc, 0, 0, 10, 10, inner));
    v.settle();
    // The inner frame sits at the outer padding of 10. Inside it the second rectangle follows
    // padding 10, width 10 and gap 10, which gives 30.
    EXPECT_DOUBLE_EQ(doc_node(v.doc, inner)->transform.e(), 10);
    EXPECT_DOUBLE_EQ(doc_node(v.doc, rects[1])->transform.e(), 30);

    // Everything shifted by hand: both layouts put it back.
    for (NodeId id : rects) doc_node_mut_opt(v.doc, id)->transform = Affine::translate(700, 40);
    // The inner frame is both a container to lay out and a child to be placed, so the edit needs
    // both levels laid out in one pass.
    doc_node_mut_opt(v.doc, inner)->transform = Affine::translate(300, 30);
    v.settle();
    EXPECT_DOUBLE_EQ(doc_node(v.doc, inner)->transform.e(), 10);
    EXPECT_DOUBLE_EQ(doc_node(v.doc, rects[0])->transform.e(), 10);
    EXPECT_DOUBLE_EQ(doc_node(v.doc, rects[1])->transform.e(), 30);
}

TEST(PostEdit, SizingModesSettleForLeavesAndContainers) {
    Versions v{new_empty_document("d"), {}};
    NodeId frame = *doc_create_node(v.doc, v.doc.pages[0], FrameKind{}, "Free", 0, 0, 100, 100);
    NodeId hug_rect = add_rect(v.doc, 0, 0, 10, 10);
    NodeId fill_child = add_rect(v.doc, 0, 0, 10, 10, frame);
    NodeId plain = add_rect(v.doc, 0, 0, 10, 10);
    v.settle();
    // A rectangle can't hug and a layer outside auto layout can't fill: both fall back to fixed.
    doc_node_mut_opt(v.doc, hug_rect)->child_layout_mut().sizing_h = Sizing::hug;
    // The frame has no auto layout, so being inside a frame is not enough for a layer to fill.
    doc_node_mut_opt(v.doc, fill_child)->child_layout_mut().sizing_v = Sizing::fill;
    doc_node_mut_opt(v.doc, plain)->name = "Plain";
    // Taken after the rename, so the comparison below is with the edited record. It shows that the
    // sizing step does not write a layer whose modes are already settled.
    const NodeRef plain_record = *v.doc.nodes.find(plain);
    v.settle();
    EXPECT_EQ(doc_node(v.doc, hug_rect)->child_layout().sizing_h, Sizing::fixed);
    EXPECT_EQ(doc_node(v.doc, fill_child)->child_layout().sizing_v, Sizing::fixed);
    EXPECT_TRUE(v.doc.nodes.find(plain)->same(plain_record));
}

TEST(PostEdit, DevModeMarksComeFromRemovedLayersToo) {
    Versions v{new_empty_document("d"), {}};
    NodeId a = *doc_create_node(v.doc, v.doc.pages[0], FrameKind{}, "A", 0, 0, 100, 100);
    NodeId b = *doc_create_node(v.doc, v.doc.pages[0], FrameKind{}, "B", 200, 0, 100, 100);
    std::vector<NodeId> in_a, in_b;
    for (int i = 0; i < 40; ++i) in_a.push_back(add_rect(v.doc, i, 0, 10, 10, a));
    for (int i = 0; i < 40; ++i) in_b.push_back(add_rect(v.doc, i, 0, 10, 10, b));
    v.settle();
    doc_node_mut_opt(v.doc, a)->dev_status = DevStatus::readyForDev;
    doc_node_mut_opt(v.doc, b)->dev_status = DevStatus::readyForDev;
    v.settle();
    // A loses layers, B has every layer renamed.
    for (NodeId id : in_a) ASSERT_TRUE(doc_remove_node(v.doc, id));
    for (NodeId id : in_b) doc_node_mut_opt(v.doc, id)->name = "Renamed";
    v.settle();
    EXPECT_TRUE(doc_node(v.doc, a)->dev_changed);
    EXPECT_TRUE(doc_node(v.doc, b)->dev_changed);
    ASSERT_EQ(v.doc.dev_snapshots->count(a), 1u);
    // The frame and its 40 rectangles, all from before the edit, though none of those rectangles
    // is left in the document.
    EXPECT_EQ(v.doc.dev_snapshots->at(a)->nodes.size(), 41u);
    ASSERT_EQ(v.doc.dev_snapshots->count(b), 1u);
    EXPECT_EQ(v.doc.dev_snapshots->at(b)->nodes[1]->name, "Rectangle");
}

}  // namespace
}  // namespace zelto
