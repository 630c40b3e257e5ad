// Undo steps of a live session: what a step records of an edit, which keys other people's batches
// make conflicts, and the changes that undo or redo a step against a later document, passing over
// the conflicts.
#include "hub_fixture.hpp"

#include <functional>

#include "zelto/collab/history.hpp"
#include "zelto/collab/node_props.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto {
namespace {

// A page with a frame F holding A and B, and a rectangle C beside it.
struct Ids {
    // Zero until SetUp fills them with the ids the document hands out.
    NodeId page = 0, f = 0, a = 0, b = 0, c = 0;
};

// One edit as a session sees it: the changes lead from the store given to edit_of to the store in
// after, position keys included.
struct Edited {
    CollabDoc after;
    std::vector<ChangeOp> changes;
};

// Runs the change on a copy of the store's document and lets the diff work out the batch, so a
// test describes an edit in document calls and gets back real changes. The store passed in is left
// as it was, which lets several edits start from the same base.
Edited edit_of(const CollabDoc& store, const std::function<void(Document&)>& change) {
    Document d = store.doc;
    change(d);
    auto diff = collab_diff_doc(store, d);
    EXPECT_TRUE(diff.has_value());
    return {std::move(diff->store), std::move(diff->changes)};
}

// The tests take base as the common starting point and change only copies of it, so expected
// values such as the name "A" or the key of F can be read from it afterwards.
struct History : ::testing::Test {
    Ids ids;
    CollabDoc base;

    // The order of creation fixes the child lists the tests compare against: the page holds F then
    // C, and F holds A then B.
    void SetUp() override {
        Document d = doc_new_document("D");
        ids.page = d.pages.at(0);
        ids.f = *doc_create_node(d, ids.page, FrameKind{}, "F", 0, 0, 100, 100);
        ids.a = *doc_create_node(d, ids.f, RectangleKind{}, "A", 0, 0, 10, 10);
        ids.b = *doc_create_node(d, ids.f, RectangleKind{}, "B", 0, 0, 10, 10);
        ids.c = *doc_create_node(d, ids.page, RectangleKind{}, "C", 0, 0, 10, 10);
        // The same object is pushed twice with only its id changed, so both styles are named "One"
        // and differ by id alone.
        Style s;
        s.id = "S:1";
        s.name = "One";
        s.kind = StylePaint{{}};
        d.styles.mut().push_back(s);
        s.id = "S:2";
        d.styles.mut().push_back(s);
        base = collab_doc_from_document(std::move(d));
    }

    // The store given as before must be the one the edit was made from, because the step takes its
    // old values from there and its new ones from e.after.
    HistoryStep step_of(const CollabDoc& before, const Edited& e) {
        auto s = history_step_new(1, "Edit", 1, before, e.after, e.changes);
        EXPECT_TRUE(s.has_value());
        return std::move(*s);
    }
};

// A step keeps two maps, values by entry key and layers by id. In both, slot 0 holds the state
// before the edit and slot 1 the state after it; an empty slot in the layer map means the layer
// did not exist on that side.
TEST_F(History, AStepRecordsTheKeysAndLayersAnEditChanged) {
    NodeId made = 0;
    const Edited create = edit_of(base, [&](Document& d) {
        made = *doc_create_node(d, ids.f, RectangleKind{}, "N", 0, 0, 5, 5);
    });
    const HistoryStep s1 = step_of(base, create);
    ASSERT_EQ(s1.nodes.size(), 1U);
    EXPECT_FALSE(s1.nodes.at(made)[0]);
    ASSERT_TRUE(s1.nodes.at(made)[1]);
    EXPECT_EQ(s1.nodes.at(made)[1]->id, made);
    // The parent's list changed, the new layer's own properties are in its Create.
    for (const auto& [key, slots] : s1.values)
        if (const auto* n = std::get_if<NodeEntryKey>(&key)) {
            EXPECT_NE(n->id, made);
        }
    EXPECT_TRUE(s1.conflict_keys.empty());
    EXPECT_FALSE(s1.confirmed);
    // A new step stands on side 1, the same index as its after slots.
    EXPECT_EQ(s1.side, 1);

    // Removing F takes A and B with it, and the step must record all three layers, not just the
    // frame, or an undo could not bring the children back.
    const HistoryStep s2 = step_of(base, edit_of(base, [&](Document& d) { (void)doc_remove_node(d, ids.f); }));
    ASSERT_EQ(s2.nodes.size(), 3U);
    for (NodeId id : {ids.f, ids.a, ids.b}) {
        ASSERT_TRUE(s2.nodes.contains(id)) << id;
        ASSERT_TRUE(s2.nodes.at(id)[0]) << id;
        EXPECT_FALSE(s2.nodes.at(id)[1]) << id;
    }
    // The saved record still names F as the parent, which is what puts A back inside the frame
    // when the layers are made again.
    EXPECT_EQ(s2.nodes.at(ids.a)[0]->parent, ids.f);

    // A Set to the value already there leaves no entry; a real change keeps both values.
    const std::vector<ChangeOp> same = {ChangeSet{ids.a, NodeProp::opacity, Json(1.0)}};
    // Both stores are base and the Set writes the opacity A already has, so the two slots would be
    // equal and the entry is dropped.
    auto s3 = history_step_new(3, "Same", 3, base, base, same);
    ASSERT_TRUE(s3);
    EXPECT_TRUE(s3->values.empty());
    const Edited half = edit_of(base, [&](Document& d) { doc_node_mut_opt(d, ids.a)->opacity = 0.5f; });
    const HistoryStep s4 = step_of(base, half);
    ASSERT_EQ(s4.values.size(), 1U);
    // The values are held as JSON numbers. 0.5 is exact in a float, so it prints as "0.5" after
    // widening.
    const ValueSlots& slots = s4.values.at(NodeEntryKey{ids.a, NodeProp::opacity});
    EXPECT_EQ(slots[0]->dump(), "1.0");
    EXPECT_EQ(slots[1]->dump(), "0.5");
}

TEST_F(History, OtherPeoplesBatchesMakeConflicts) {
    const EntryKey opacity = NodeEntryKey{ids.a, NodeProp::opacity};
    const EntryKey name = NodeEntryKey{ids.a, NodeProp::name};
    const EntryKey style = EntryStyle{"S:1"};
    const EntryKey styles = DocEntryKey{DocKey::styles};
    const EntryKey order = DocEntryKey{DocKey::styleOrder};
    // Builds a step by hand with five keys and one layer, so that each case depends only on the
    // confirmed flag, the keys in flight and the other client's batch. The values 1 and 2 are
    // placeholders: the cases turn on which keys are touched, not on what they hold.
    const auto step_with_keys = [&](bool confirmed, std::optional<EntryKeySet> inflight) {
        HistoryStep s;
        for (const EntryKey& k : {opacity, name, style, styles, order}) s.values[k] = {Json(1), Json(2)};
        // Both slots stay empty, since a layer conflict is found by the id alone.
        s.nodes[ids.b] = {};
        s.confirmed = confirmed;
        if (inflight) s.inflight = StepInflight{*inflight, {}};
        return s;
    };
    // The want set is the complete set of conflicts, not a minimum: the loop compares its size as
    // well as its members.
    struct Case {
        std::string name;
        bool confirmed;
        std::optional<EntryKeySet> inflight;
        std::vector<ChangeOp> theirs;
        EntryKeySet want;
        bool layer_conflict = false;
    };
    // A step takes on conflicts once it is confirmed or has a batch in flight; keys that batch
    // writes are passed over for now. Style keys overlap: replacing the list touches each style,
    // the list and its order, putting S:1 touches that style and the list but not the order, and
    // removing S:2 touches only the list, as the step holds no entry for S:2.
    const std::vector<Case> cases = {
        {"a Set of a confirmed step's key", true, {}, {ChangeSet{ids.a, NodeProp::opacity, Json(0.2)}}, {opacity}},
        {"the same Set while the step's edit is unconfirmed", false, {}, {ChangeSet{ids.a, NodeProp::opacity, Json(0.2)}}, {}},
        {"keys an undo in flight writes are passed over", false, EntryKeySet{opacity},
         {ChangeSet{ids.a, NodeProp::opacity, Json(0.2)}, ChangeSet{ids.a, NodeProp::name, Json("x")}}, {name}},
        {"the whole style list replaced", true, {}, {ChangeSetDoc{DocKey::styles, Json::array()}}, {style, styles, order}},
        {"the styles only reordered", true, {}, {ChangeSetDoc{DocKey::styleOrder, Json::array()}}, {styles, order}},
        {"one style put", true, {}, {ChangePut{EntryStyle{"S:1"}, Json::object()}}, {style, styles}},
        {"another style removed", true, {}, {ChangeRemove{EntryStyle{"S:2"}}}, {styles}},
        {"a layer of the step made again", true, {}, {ChangeCreate{ids.b, Json::object(), ids.f, "a0", {}}}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryStep s = step_with_keys(c.confirmed, c.inflight);
        // The batch is first reduced to the keys and layers it touches, and the step is checked
        // against that summary.
        const TouchSummary t = collab_touch_summary(c.theirs);
        history_step_note_touches(s, t);
        EXPECT_EQ(s.conflict_keys.size(), c.want.size());
        for (const EntryKey& k : c.want) EXPECT_TRUE(s.conflict_keys.contains(k));
        EXPECT_EQ(s.conflict_nodes.contains(ids.b), c.layer_conflict);
        if (c.inflight) {
            // What was touched meanwhile waits for the batch's fate.
            EXPECT_EQ(s.inflight->touched.props, t.props);
            // Once nothing is in flight, the touches held back are applied to the step. Opacity
            // was passed over above because the batch wrote it, and now becomes a conflict; name
            // already was one.
            history_step_reset_inflight(s);
            EXPECT_TRUE(s.confirmed);
            EXPECT_FALSE(s.inflight);
            EXPECT_TRUE(s.conflict_keys.contains(opacity));
        }
    }
}

TEST_F(History, ACatchUpBySnapshotMarksKeysTheServerNoLongerHolds) {
    // Both layers go to 0.5 in one step, so one key can stay clear while the other conflicts.
    const Edited mine = edit_of(base, [&](Document& d) {
        doc_node_mut_opt(d, ids.a)->opacity = 0.5f;
        doc_node_mut_opt(d, ids.b)->opacity = 0.5f;
    });
    HistoryStep s = step_of(base, mine);
    // Set by hand, so the step's own edit counts as accepted before the server's document is
    // compared with it.
    s.confirmed = true;
    const Edited theirs = edit_of(mine.after, [&](Document& d) { doc_node_mut_opt(d, ids.b)->opacity = 0.75f; });
    // A snapshot brings no batch to summarise, so the step's values are compared with the document
    // itself. A still holds 0.5 as the step left it; B holds 0.75 instead of 0.5, so only B's
    // opacity becomes a conflict.
    ASSERT_TRUE(history_step_check_server(s, theirs.after));
    EXPECT_EQ(s.conflict_keys.size(), 1U);
    EXPECT_TRUE(s.conflict_keys.contains(NodeEntryKey{ids.b, NodeProp::opacity}));
}

// Undo against a document someone else changed since: each case makes a step, lets another
// client change the document (their keys become conflicts), undoes, and looks at the result.
TEST_F(History, UndoPassesOverWhatOthersTouched) {
    // The check receives the document after the undo has been applied and the changes the undo
    // consisted of, so a case can demand that nothing was sent at all.
    struct Case {
        std::string name;
        std::function<void(Document&)> mine;
        std::function<void(Document&)> theirs;
        std::function<void(const CollabDoc&, const std::vector<ChangeOp>&)> check;
    };
    // Filled in by the edits while a case runs and captured by reference, so mine has to run
    // before theirs, and both before check.
    NodeId made = 0, made_child = 0, other = 0;
    const std::vector<Case> cases = {
        {"a property changed since stays, the others come back",
         [&](Document& d) {
             doc_node_mut_opt(d, ids.a)->opacity = 0.5f;
             doc_node_mut_opt(d, ids.a)->name = "Mine";
         },
         [&](Document& d) { doc_node_mut_opt(d, ids.a)->opacity = 0.25f; },
         [&](const CollabDoc& j, const std::vector<ChangeOp>&) {
             // A's opacity went from 1 to 0.5 by this step and to 0.25 by the other client. Undo
             // leaves the 0.25 alone, while the name, which nobody else touched, returns from
             // "Mine" to "A".
             EXPECT_FLOAT_EQ(doc_node(j.doc, ids.a)->opacity, 0.25f);
             EXPECT_EQ(doc_node(j.doc, ids.a)->name, "A");
         }},
        {"a made layer that someone deleted leaves nothing to do",
         [&](Document& d) { made = *doc_create_node(d, ids.page, RectangleKind{}, "N", 0, 0, 5, 5); },
         [&](Document& d) { (void)doc_remove_node(d, made); },
         [&](const CollabDoc&, const std::vector<ChangeOp>& changes) { EXPECT_TRUE(changes.empty()); }},
        {"a deleted frame comes back with its children, parents first, at their keys",
         [&](Document& d) { (void)doc_remove_node(d, ids.f); },
         [&](Document& d) { doc_node_mut_opt(d, ids.c)->name = "Theirs"; },
         [&](const CollabDoc& j, const std::vector<ChangeOp>& changes) {
             // One change for each of F, A and B. F has to come first, because a child can't be
             // created under a parent that isn't there yet.
             ASSERT_EQ(changes.size(), 3U);
             EXPECT_EQ(std::get<ChangeCreate>(changes[0]).id, ids.f);
             EXPECT_EQ(doc_node(j.doc, ids.f)->children, (std::vector<NodeId>{ids.a, ids.b}));
             EXPECT_EQ(doc_node(j.doc, ids.page)->children, (std::vector<NodeId>{ids.f, ids.c}));
             // With its old key F sorts before C again, so the page's list regains its original
             // order without C being named.
             EXPECT_EQ(test::key_at(j, ids.f), test::key_at(base, ids.f));
             EXPECT_EQ(doc_node(j.doc, ids.c)->name, "Theirs");
         }},
        {"a made frame that holds someone else's layer is only taken apart",
         [&](Document& d) {
             made = *doc_create_node(d, ids.page, FrameKind{}, "Box", 0, 0, 50, 50);
             made_child = *doc_create_node(d, made, RectangleKind{}, "Mine", 0, 0, 5, 5);
         },
         [&](Document& d) { (void)doc_move_node_local(d, ids.c, made, 0); },
         [&](const CollabDoc& j, const std::vector<ChangeOp>&) {
             // Deleting the box would take C with it, so the undo deletes only the child this step
             // made and leaves the box standing with C inside.
             ASSERT_TRUE(doc_node(j.doc, made));
             EXPECT_FALSE(doc_node(j.doc, made_child));
             EXPECT_EQ(doc_node(j.doc, made)->children, (std::vector<NodeId>{ids.c}));
         }},
        {"a layer moved by someone else keeps its new place",
         [&](Document& d) { (void)doc_move_node_local(d, ids.a, ids.page, 0); },
         [&](Document& d) { (void)doc_move_node_local(d, ids.a, ids.f, 1); },
         [&](const CollabDoc& j, const std::vector<ChangeOp>&) {
             // The other client put A back into F, but after B. The order B, A differs from the
             // original A, B, so the check can tell a place left alone from one that was restored.
             EXPECT_EQ(doc_node(j.doc, ids.a)->parent, ids.f);
             EXPECT_EQ(doc_node(j.doc, ids.f)->children, (std::vector<NodeId>{ids.b, ids.a}));
         }},
        {"a deleted layer that someone made again is left alone",
         [&](Document& d) { (void)doc_remove_node(d, ids.b); },
         [&](Document& d) {
             Node again = *doc_node(base.doc, ids.b);
             again.name = "Again";
             // The insertion reports the id the layer ended up with, and the check looks it up by
             // that id.
             other = *doc_insert_node(d, again, ids.page);
         },
         [&](const CollabDoc& j, const std::vector<ChangeOp>& changes) {
             EXPECT_EQ(doc_node(j.doc, other)->name, "Again");
             EXPECT_EQ(doc_node(j.doc, other)->parent, ids.page);
             EXPECT_TRUE(changes.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the step is made from this client's edit, the other edit starts from
        // its result, and the touches are noted before the undo is asked for, since the undo reads
        // the conflicts from the step.
        const Edited mine = edit_of(base, c.mine);
        HistoryStep s = step_of(base, mine);
        s.confirmed = true;
        const Edited theirs = edit_of(mine.after, c.theirs);
        history_step_note_touches(s, collab_touch_summary(theirs.changes));
        auto undo = history_step_side_changes(s, 0, theirs.after);
        ASSERT_TRUE(undo);
        // The undo is applied to the same store it was worked out against, which must accept it
        // without error.
        auto applied = collab_apply_to_copy(theirs.after, *undo, false);
        ASSERT_TRUE(applied) << collab_error_text(applied.error());
        c.check(applied->store, *undo);
    }
}

// A position only has meaning among the children of one parent. Here "a7" was a place in the
// page's list; with the parent left as it is, restoring it would sort A by that key among the
// wrong siblings.
TEST_F(History, APositionIsNotRestoredUnderAParentThatConflicts) {
    HistoryStep s;
    s.values[NodeEntryKey{ids.a, NodeProp::parent}] = {Json(ids.page), Json(ids.f)};
    s.values[NodeEntryKey{ids.a, NodeProp::position}] = {Json("a7"), Json("a0")};
    s.values[NodeEntryKey{ids.a, NodeProp::name}] = {Json("Old"), Json("A")};
    // Only the parent is marked. The position has no conflict of its own, yet it must be held back
    // too, which leaves the name as the single change.
    s.conflict_keys.insert(NodeEntryKey{ids.a, NodeProp::parent});
    auto undo = history_step_side_changes(s, 0, base);
    ASSERT_TRUE(undo);
    ASSERT_EQ(undo->size(), 1U);
    EXPECT_TRUE(collab_change_eq(undo->front(), ChangeSet{ids.a, NodeProp::name, Json("Old")}));
}

TEST_F(History, RedoAfterUndoBringsBackTheAfterValues) {
    const Edited mine = edit_of(base, [&](Document& d) {
        doc_node_mut_opt(d, ids.a)->opacity = 0.5f;
        (void)doc_remove_node(d, ids.c);
    });
    HistoryStep s = step_of(base, mine);
    auto undo = history_step_side_changes(s, 0, mine.after);
    ASSERT_TRUE(undo);
    auto undone = collab_apply_to_copy(mine.after, *undo, false);
    ASSERT_TRUE(undone);
    test::expect_same_document(undone->store.doc, base.doc);
    // The redo is worked out against the undone store, not the one before the undo, because only
    // the differences from the given document are sent.
    auto redo = history_step_side_changes(s, 1, undone->store);
    ASSERT_TRUE(redo);
    auto redone = collab_apply_to_copy(undone->store, *redo, false);
    ASSERT_TRUE(redone);
    test::expect_same_document(redone->store.doc, mine.after.doc);
    // Against the document it already describes, a side needs nothing.
    EXPECT_TRUE(history_step_side_changes(s, 1, mine.after)->empty());
}

TEST_F(History, PassesApplyChangesWhateverOrderTheyCameIn) {
    // An id base doesn't use, so changes that name it can't apply until the Create in the list has
    // run.
    const NodeId id = 900;
    const std::vector<ChangeOp> list = {
        ChangeSet{id, NodeProp::name, Json("Late")},
        ChangeSet{ids.c, NodeProp::parent, Json(id)},
        ChangeCreate{id, collab_node_prop_value(NodeProp::kind, *doc_node(base.doc, ids.f)), ids.page, "a5", {}},
        ChangeSet{12345, NodeProp::name, Json("never")},
    };
    CollabDoc d = base;
    const auto applied = collab_apply_in_passes(d, list);
    // The first pass can apply only the Create, as the two entries before it need layer 900. The
    // next pass applies those two in their list order. The change to 12345 finds no layer in any
    // pass and is left out, so three of the four are reported, in the order they took effect.
    ASSERT_EQ(applied.size(), 3U);
    EXPECT_TRUE(collab_change_eq(applied[0], list[2]));
    EXPECT_TRUE(collab_change_eq(applied[1], list[0]));
    EXPECT_TRUE(collab_change_eq(applied[2], list[1]));
    EXPECT_EQ(doc_node(d.doc, id)->name, "Late");
    EXPECT_EQ(doc_node(d.doc, ids.c)->parent, id);

    CollabDoc e = base;
    // Without layer 900 the Set is refused and reported as false. The node count stays as it was,
    // and the same store then accepts the Create.
    EXPECT_FALSE(collab_try_apply(e, list[0]));
    EXPECT_EQ(e.doc.nodes.size(), base.doc.nodes.size());
    EXPECT_TRUE(collab_try_apply(e, list[2]));
    EXPECT_TRUE(doc_node(e.doc, id));
}

}  // namespace
}  // namespace zelto
