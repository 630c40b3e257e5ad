/*
 * Tests engine_doc_reconcile, which brings a document into order after an edit by comparing it
 * with its previous version: group bounds, empty groups, developer status marks and auto layout.
 * The tests edit v.doc and then call settle, which also makes the result the new previous version,
 * so earlier edits stop counting as changes. Where a test must see the state right after
 * reconciling, it calls engine_doc_reconcile itself.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/doc/tree_edit.hpp"
#include "zelto/engine/post_edit.hpp"

namespace zelto {
namespace {

using test::add_rect;

// The previous version is a copy; the edit happens on the document.
struct Versions {
    Document doc;
    Document prev;
    // The order matters: reconciling needs the old prev, and the clone must come after it so that
    // prev holds the reconciled state. The clone is taken before the changed set is cleared, so
    // both sets are emptied.
    void settle() {
        engine_doc_reconcile(doc, prev);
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
    engine_doc_reconcile(v.doc, v.prev);
    // This compares identity, not content: an untouched node must remain the same shared object.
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
    // No node is written here; a changed variable is work by itself.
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
    // The children span 0 to 110 across (100 + 10) and 0 to 60 down (50 + 10). Outer takes its
    // size from inner, so inner has to be right first.
    EXPECT_DOUBLE_EQ(doc_node(v.doc, inner)->width, 110);
    EXPECT_DOUBLE_EQ(doc_node(v.doc, outer)->height, 60);

    ASSERT_TRUE(doc_remove_node(v.doc, b));
    v.settle();
    EXPECT_DOUBLE_EQ(doc_node(v.doc, inner)->width, 10);
    EXPECT_DOUBLE_EQ(doc_node(v.doc, outer)->width, 10);

    ASSERT_TRUE(doc_remove_node(v.doc, a));
    // Called directly because settle would clear the changed set and make the last check
    // meaningless. Removing a empties inner, and removing inner in turn empties outer.
    engine_doc_reconcile(v.doc, v.prev);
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
    v.settle();
    EXPECT_FALSE(doc_node(v.doc, frame)->dev_changed);
    EXPECT_TRUE(v.doc.dev_snapshots->empty());

    doc_node_mut_opt(v.doc, child)->name = "Renamed";
    v.settle();
    // The edit was made to the child, but the mark and the snapshot belong to the frame that
    // carries the status.
    EXPECT_TRUE(doc_node(v.doc, frame)->dev_changed);
    ASSERT_EQ(v.doc.dev_snapshots->count(frame), 1u);
    const auto& snap = *v.doc.dev_snapshots->at(frame);
    // The frame comes first, then its child, both as they were before the edit, hence the old
    // name.
    ASSERT_EQ(snap.nodes.size(), 2u);
    EXPECT_EQ(snap.nodes[1]->name, "Rectangle");

    doc_node_mut_opt(v.doc, child)->name = "Again";  // the first snapshot stays
    v.settle();
    EXPECT_EQ(v.doc.dev_snapshots->at(frame)->nodes[1]->name, "Rectangle");

    doc_node_mut_opt(v.doc, frame)->dev_status = DevStatus::completed;
    v.settle();
    EXPECT_TRUE(v.doc.dev_snapshots->empty());
}

TEST(PostEdit, AutoLayoutKeepsUntouchedChildrenShared) {
    Versions v{new_empty_document("d"), {}};
    NodeId frame = *doc_create_node(v.doc, v.doc.pages[0], FrameKind{}, "Row", 0, 0, 300, 100);
    doc_node_mut_opt(v.doc, frame)->layout = AutoLayout{};
    NodeId a = add_rect(v.doc, 0, 0, 10, 10, frame);
    NodeId b = add_rect(v.doc, 0, 0, 10, 10, frame);
    NodeId c = add_rect(v.doc, 0, 0, 10, 10, frame);
    v.settle();
    EXPECT_DOUBLE_EQ(doc_node(v.doc, b)->transform.e(), 30);  // padding 10, width 10, gap 10
    // Widening the last child moves nothing else: the others stay shared with the earlier version.
    doc_node_mut_opt(v.doc, c)->width = 50;
    // No settle here: it would replace prev, and no earlier version would be left to compare with.
    engine_doc_reconcile(v.doc, v.prev);
    EXPECT_TRUE(v.doc.nodes.find(a)->same(*v.prev.nodes.find(a)));
    EXPECT_TRUE(v.doc.nodes.find(b)->same(*v.prev.nodes.find(b)));
    EXPECT_TRUE(v.doc.changed.empty());
}

}  // namespace
}  // namespace zelto
