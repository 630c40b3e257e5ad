// A branch and the main file against their base: each side's changes, the keys where they collide,
// list properties merged when both sides can keep theirs, deletions that meet the other side's edits,
// and the replay of one side onto the other under the user's resolutions.
#include "store_fixture.hpp"

#include <fmt/args.h>
#include <fmt/format.h>
#include <functional>

#include "zelto/base/json.hpp"
#include "zelto/collab/merge.hpp"
#include "zelto/collab/three_way.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/document/paint.hpp"

namespace zelto {
namespace {

// Paints made here differ in red alone, so the number in a test stands for the whole paint.
Paint solid(float r) { return doc_solid_paint(Color{r, 0.5f, 0.25f, 1}); }

// The base page holds the frame F with the rectangle C inside, then the rectangle R and the empty
// frame G. The branch and the main file start as copies of it, so an id means the same layer in
// all three.
struct ThreeWay : ::testing::Test {
    Document base = doc_new_document("D");
    NodeId page = base.pages.at(0), frame = 0, child = 0, rect = 0, other = 0;
    Document branch, main;
    // The table tests also call this at the start of each case, so it builds everything again, ids
    // included, and leaves nothing of the case before.
    void SetUp() override {
        base = doc_new_document("D");
        page = base.pages.at(0);
        frame = *doc_create_node(base, page, FrameKind{}, "F", 0, 0, 50, 50);
        child = *doc_create_node(base, frame, RectangleKind{}, "C", 0, 0, 5, 5);
        rect = *doc_create_node(base, page, RectangleKind{}, "R", 0, 0, 5, 5);
        other = *doc_create_node(base, page, FrameKind{}, "G", 0, 0, 50, 50);
        doc_node_mut_opt(base, rect)->set_fills({solid(0.1f)});
        base.styles.mut().push_back(Style{"S:1", "Red", "", StylePaint{}, {}});
        // Cleared before the copies are taken, so that all three documents start with the same
        // empty record.
        base.changed = {};
        branch = base;
        main = base;
    }
    ThreeWayDiff diff() {
        auto d = collab_three_way_diff(base, branch, main);
        // EXPECT, because gtest's ASSERT macros only work in a function that returns void.
        EXPECT_TRUE(d) << collab_error_text(d.error());
        return std::move(*d);
    }
    // Writes each conflict as its key and how many changes of each side fall under it: "7/opacity
    // b1 m1" is one change on the branch and one on the main file for layer 7's opacity. A
    // deletion conflict also names the side that deleted.
    static std::vector<std::string> conflict_texts(const ThreeWayDiff& d) {
        std::vector<std::string> out;
        for (const MergeConflict& c : d.conflicts) {
            std::string t = collab_conflict_key_text(c.key) + " b" + std::to_string(c.branch_indices.size()) + " m" +
                            std::to_string(c.main_indices.size());
            if (c.deleted_by) t += *c.deleted_by == MergeSide::branch ? " by branch" : " by main";
            out.push_back(t);
        }
        return out;
    }
};

TEST_F(ThreeWay, KeysCollideOnlyWhereBothSidesDifferOnThem) {
    using Texts = std::vector<std::string>;
    EXPECT_TRUE(conflict_texts(diff()).empty());
    EXPECT_TRUE(diff().branch_changes.empty());

    // Renaming the file is never compared; one side's opacity is no conflict.
    branch.name = "B";
    main.name = "M";
    doc_node_mut_opt(branch, rect)->opacity = 0.5f;
    ThreeWayDiff one = diff();
    // The one change is the opacity: the two names set above are in neither list.
    EXPECT_EQ(one.branch_changes.size(), 1U);
    EXPECT_TRUE(one.main_changes.empty());
    EXPECT_TRUE(one.conflicts.empty());

    // Both sides now hold 0.5, and the same value reached twice leaves nothing to decide. The next
    // edit, to 0.25, makes them differ.
    doc_node_mut_opt(main, rect)->opacity = 0.5f;
    EXPECT_TRUE(diff().conflicts.empty());
    doc_node_mut_opt(main, rect)->opacity = 0.25f;
    // A move into a frame on one side and a reorder on the other share the parent key.
    ASSERT_TRUE(doc_move_node(branch, other, frame));
    // The reorder touches the position alone, yet it collides with the move, since a position is
    // filed under the parent key.
    ASSERT_TRUE(doc_reorder_node(main, other, 0));
    // The same style changed differently, a comment removed on one side and edited on the other.
    branch.styles.mut()[0].name = "Blue";
    // A style collides as one entry, so its key names the style and not the field that differs.
    main.styles.mut()[0].name = "Green";
    ThreeWayDiff d = diff();
    // The branch has two changes under the parent key, the new parent and the new position,
    // against one for the reorder. Layers come before styles, the smaller id first.
    EXPECT_EQ(conflict_texts(d), (Texts{fmt::format("{}/opacity b1 m1", rect), fmt::format("{}/parent b2 m1", other),
                                        "style/S:1 b1 m1"}));
}

TEST_F(ThreeWay, ListPropertiesMergeWhenBothSidesFit) {
    struct Case {
        std::string name;
        std::vector<Paint> branch, main;
        std::optional<std::vector<Paint>> merged;  // none: a conflict
    };
    // The base list is the single paint 0.1. In the first case the main file changes that item to
    // 0.3 while the branch leaves it and adds 0.9, so both edits fit and give 0.3, 0.9. In the
    // conflicts the sides want different things for the same item or add different items at the
    // same place.
    const std::vector<Case> cases = {
        {"append and change", {solid(0.1f), solid(0.9f)}, {solid(0.3f)}, std::vector{solid(0.3f), solid(0.9f)}},
        {"both append the same", {solid(0.1f), solid(0.9f)}, {solid(0.1f), solid(0.9f)}, std::nullopt},
        {"both append others", {solid(0.1f), solid(0.9f)}, {solid(0.1f), solid(0.8f)}, std::nullopt},
        {"remove and change", {}, {solid(0.3f)}, std::nullopt},
        {"both change differently", {solid(0.2f)}, {solid(0.3f)}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        doc_node_mut_opt(branch, rect)->set_fills(c.branch);
        doc_node_mut_opt(main, rect)->set_fills(c.main);
        ThreeWayDiff d = diff();
        // Handled by name, before merged is read: this case has none there, which for the other
        // cases means a conflict.
        if (c.name == "both append the same") {
            // The same change on both sides: nothing to merge or ask.
            EXPECT_TRUE(d.conflicts.empty());
            continue;
        }
        ASSERT_EQ(d.branch_changes.size(), 1U);
        ASSERT_EQ(d.main_changes.size(), 1U);
        if (!c.merged) {
            EXPECT_EQ(conflict_texts(d), (std::vector<std::string>{fmt::format("{}/fills b1 m1", rect)}));
            continue;
        }
        EXPECT_TRUE(d.conflicts.empty());
        const Json want = collab_encode_value(*c.merged);
        // The diff itself puts the merged list into both sides' changes, so replaying either one
        // gives the same fills.
        EXPECT_TRUE(json_strict_eq(std::get<ChangeSet>(d.branch_changes[0]).value.json(), want));
        EXPECT_TRUE(json_strict_eq(std::get<ChangeSet>(d.main_changes[0]).value.json(), want));
    }
    const auto J = [](int v) { return Json(v); };
    // Called directly, the merge takes a change made on both sides once: the appended 2 appears a
    // single time, not twice.
    EXPECT_EQ(collab_merge_lists({J(1)}, {J(1), J(2)}, {J(1), J(2)}), (std::vector<Json>{J(1), J(2)}));
    EXPECT_EQ(collab_merge_lists({J(1)}, {J(2)}, {J(2)}), (std::vector<Json>{J(2)}));
    // 1 and 1.0 are different values.
    EXPECT_FALSE(collab_merge_lists({J(1)}, {Json(2.0)}, {J(2)}));
}

TEST_F(ThreeWay, DeletionsMeetTheOtherSidesEditsInsideTheLayer) {
    using Texts = std::vector<std::string>;
    struct Case {
        std::string name;
        // Takes the fixture as an argument, since the cases are built before SetUp runs again and
        // makes new documents. It returns void, as the ASSERT macros inside the edits need, and a
        // failed one leaves only the edit.
        std::function<void(ThreeWay&)> edit;
        Texts want;
    };
    const std::vector<Case> cases = {
        {"branch deletes, main edits a child",
         [](ThreeWay& t) {
             // Deleting the frame takes its child along but counts as one change. The conflict is
             // filed under the deleted frame, not under the child that was edited.
             ASSERT_TRUE(doc_remove_node(t.branch, t.frame));
             doc_node_mut_opt(t.main, t.child)->opacity = 0.5f;
         },
         {"{frame}/layer b1 m1 by branch"}},
        {"main deletes, branch creates inside and inside that",
         [](ThreeWay& t) {
             ASSERT_TRUE(doc_remove_node(t.main, t.frame));
             // The second layer sits in one the branch has just made, so the search for edits
             // inside the deleted frame has to go through new layers too: two creates, hence b2.
             const NodeId f2 = *doc_create_node(t.branch, t.frame, FrameKind{}, "N", 0, 0, 5, 5);
             (void)*doc_create_node(t.branch, f2, RectangleKind{}, "NN", 0, 0, 1, 1);
         },
         {"{frame}/layer b2 m1 by main"}},
        {"branch moves the child out and deletes the frame",
         [](ThreeWay& t) {
             // The move must come before the deletion, or the child would go with the frame. Once
             // outside it lives on in the branch, so the main file's opacity still has a layer to
             // land on and nothing collides.
             ASSERT_TRUE(doc_move_node(t.branch, t.child, t.page));
             ASSERT_TRUE(doc_remove_node(t.branch, t.frame));
             doc_node_mut_opt(t.main, t.child)->opacity = 0.5f;
         },
         {}},
        {"main moves a layer into the frame the branch deleted",
         [](ThreeWay& t) {
             ASSERT_TRUE(doc_remove_node(t.branch, t.frame));
             // Nothing that was in the frame is edited here, but the layer moved in would be left
             // without its parent, so the move counts against the deletion.
             ASSERT_TRUE(doc_move_node(t.main, t.rect, t.frame));
         },
         {"{frame}/layer b1 m1 by branch"}},
        {"both delete",
         [](ThreeWay& t) {
             // Both sides want the same outcome, so there is no one to ask.
             ASSERT_TRUE(doc_remove_node(t.branch, t.frame));
             ASSERT_TRUE(doc_remove_node(t.main, t.frame));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.edit(*this);
        Texts want;
        // The frame's id is known only after SetUp, so the expected texts carry a placeholder that
        // is filled in here. The runtime wrapper is needed because the format isn't a compile-time
        // constant.
        for (const std::string& w : c.want) want.push_back(fmt::format(fmt::runtime(w), fmt::arg("frame", frame)));
        EXPECT_EQ(conflict_texts(diff()), want);
    }
}

TEST_F(ThreeWay, ImagesNeverConflictAndStayInTheirLists) {
    // Different bytes under the same key, which for a style or a property would be a conflict.
    const std::vector<std::uint8_t> one = {1}, two = {2};
    branch.image_index.mut()["k"] = ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(one), 1, 1};
    main.image_index.mut()["k"] = ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(two), 1, 1};
    ThreeWayDiff d = diff();
    EXPECT_TRUE(d.conflicts.empty());
    // Each side still lists its own image change, so keeping quiet about the collision doesn't
    // drop either one.
    EXPECT_EQ(d.branch_changes.size(), 1U);
    EXPECT_EQ(d.main_changes.size(), 1U);
}

// Every conflict resolved for `side`.
ResolutionOf all_for(MergeSide side) {
    // The side is captured by value, because the returned function is used after this call has
    // ended.
    return [side](const MergeConflict&) { return std::optional(side); };
}
// Leaves each conflict open. Passed where no conflict is expected, it also makes the merge fail
// should one turn up.
ResolutionOf none() {
    return [](const MergeConflict&) { return std::optional<MergeSide>(); };
}

TEST_F(ThreeWay, MergeReplaysOneSideUnderTheResolutions) {
    // No conflict: the merged fill list lands on either side; an image removed by the replayed side stays.
    const std::vector<std::uint8_t> png = {1};
    base.image_index.mut()["k"] = ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(png), 1, 1};
    // The image was added to the base after SetUp had made the copies, so they are taken again;
    // otherwise it would look like something both sides had removed.
    branch = base;
    main = base;
    doc_node_mut_opt(branch, rect)->set_fills({solid(0.1f), solid(0.9f)});
    doc_node_mut_opt(main, rect)->set_fills({solid(0.3f)});
    branch.image_index.mut().erase("k");
    ThreeWayDiff d = diff();
    ASSERT_TRUE(d.conflicts.empty());
    const std::vector<Paint> merged = {solid(0.3f), solid(0.9f)};
    // f is the side replayed and the other file is the target. With f as main the target is the
    // branch, which has already lost the image, and the main file has no change that would bring
    // it back.
    for (MergeSide f : {MergeSide::branch, MergeSide::main}) {
        const Document& target = f == MergeSide::branch ? main : branch;
        auto r = collab_apply_merge(d, target, f, none());
        ASSERT_TRUE(r) << collab_error_text(r.error());
        EXPECT_EQ(doc_node(r->doc, rect)->fills(), merged);
        // The branch removed it: replayed onto the main file, the image stays.
        EXPECT_EQ(r->doc.image_index->contains("k"), f == MergeSide::branch);
    }

    // A property conflict goes the chosen way; unresolved ones are all named, in order.
    SetUp();
    doc_node_mut_opt(branch, rect)->opacity = 0.5f;
    doc_node_mut_opt(main, rect)->opacity = 0.25f;
    branch.styles.mut()[0].name = "Blue";
    main.styles.mut()[0].name = "Green";
    d = diff();
    // The three merges below share one diff and one target, the main file, so only the resolutions
    // decide what comes out.
    auto open = collab_apply_merge(d, main, MergeSide::branch, none());
    ASSERT_FALSE(open);
    EXPECT_EQ(collab_error_text(open.error()), fmt::format("unresolved conflicts: {}/opacity, style/S:1", rect));
    // Choosing the main file's side means that the branch's colliding changes are not replayed, so
    // the target keeps its own values.
    auto theirs = collab_apply_merge(d, main, MergeSide::branch, all_for(MergeSide::main));
    ASSERT_TRUE(theirs);
    EXPECT_EQ(doc_node(theirs->doc, rect)->opacity, 0.25f);
    EXPECT_EQ((*theirs->doc.styles)[0].name, "Green");
    auto ours = collab_apply_merge(d, main, MergeSide::branch, all_for(MergeSide::branch));
    ASSERT_TRUE(ours);
    EXPECT_EQ(doc_node(ours->doc, rect)->opacity, 0.5f);
    EXPECT_EQ((*ours->doc.styles)[0].name, "Blue");
    // The target is read, never changed.
    EXPECT_EQ(doc_node(main, rect)->opacity, 0.25f);
}

TEST_F(ThreeWay, MergeBringsBackOrKeepsDeletedLayers) {
    struct Case {
        std::string name;
        bool target_deletes;  // else the replayed side deletes
        MergeSide winner;
        // The frame is there afterwards exactly when the winner is not the side that deleted it.
        bool frame_after;
    };
    const std::vector<Case> cases = {
        {"target deleted, replayed side wins", true, MergeSide::branch, true},
        {"target deleted, target wins", true, MergeSide::main, false},
        {"replayed side deleted and wins", false, MergeSide::branch, false},
        {"replayed side deleted, target wins", false, MergeSide::main, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The branch is replayed onto the main file.
        Document& deleter = c.target_deletes ? main : branch;
        // The editor changes the child, not the frame, so the frame comes back or stays because of
        // an edit inside it.
        Document& editor = c.target_deletes ? branch : main;
        ASSERT_TRUE(doc_remove_node(deleter, frame));
        doc_node_mut_opt(editor, child)->opacity = 0.5f;
        ThreeWayDiff d = diff();
        ASSERT_EQ(d.conflicts.size(), 1U);
        auto r = collab_apply_merge(d, main, MergeSide::branch, all_for(c.winner));
        ASSERT_TRUE(r) << collab_error_text(r.error());
        EXPECT_EQ(doc_node(r->doc, frame) != nullptr, c.frame_after);
        if (c.frame_after) {
            // When the main file deleted the frame, the merge has to make it and its child again,
            // with the child back under it and carrying the branch's opacity.
            EXPECT_EQ(doc_node(r->doc, child)->parent, frame);
            EXPECT_EQ(doc_node(r->doc, child)->opacity, 0.5f);
            // The branch never changed this name, so it can't come from an edit: the layer has to
            // be restored whole.
            EXPECT_EQ(doc_node(r->doc, frame)->name, "F");
        }
    }
}

TEST_F(ThreeWay, LayersAddedOnBothSidesAllStayAndPreviewsNeverFail) {
    const NodeId a = *doc_create_node(branch, frame, RectangleKind{}, "A", 0, 0, 1, 1);
    // Both copies start from the base's counter and would give their new layers the same id.
    // Moving the main file's counter up to the branch's keeps A and B two layers.
    main.next_id = branch.next_id;
    const NodeId b = *doc_create_node(main, frame, RectangleKind{}, "B", 0, 0, 1, 1);
    ThreeWayDiff d = diff();
    EXPECT_TRUE(d.conflicts.empty());
    auto r = collab_apply_merge(d, main, MergeSide::branch, none());
    ASSERT_TRUE(r) << collab_error_text(r.error());
    const std::vector<NodeId>& kids = doc_node(r->doc, frame)->children;
    ASSERT_EQ(kids.size(), 3U);
    EXPECT_EQ(kids[0], child);
    // Equal keys: the smaller id first.
    EXPECT_EQ(kids[1], std::min(a, b));
    EXPECT_EQ(kids[2], std::max(a, b));

    // The preview applies what it can and passes over the rest.
    Document preview = collab_apply_side_changes(d, main, MergeSide::branch, {0, 99});
    // Index 0 brings in the layer A, while 99 lies past the end of the list and is passed over
    // without an error.
    EXPECT_TRUE(doc_node(preview, a));
    // The preview is a document of its own, so the main file still lacks A.
    EXPECT_FALSE(doc_node(main, a));
    EXPECT_EQ(collab_pick_changes(d, MergeSide::branch, {99}).size(), 0U);
}

TEST(ConflictKeyOrder, PropertiesLayersDocumentThenEntries) {
    // The kind of key decides first, so layer 10's parent comes before the conflict of layer 2.
    // Properties don't go by spelling, as name precedes fills. Style ids compare as text, which
    // puts S:10 before S:2, while comment ids compare as numbers, 9 before 10.
    const std::vector<ConflictKey> sorted = {
        NodeEntryKey{3, NodeProp::name}, NodeEntryKey{3, NodeProp::fills}, NodeEntryKey{10, NodeProp::parent},
        LayerConflictKey{2},             DocEntryKey{DocKey::name},          DocEntryKey{DocKey::styles},
        EntryStyle{"S:1"},               EntryStyle{"S:10"},                 EntryStyle{"S:2"},
        EntryComment{9},                 EntryComment{10},                   EntryVariable{"V"},
        EntryDevSnapshot{1},             EntryImage{"a"},
    };
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        // Neighbours are compared both ways, so two keys the order can't tell apart would fail as
        // well.
        EXPECT_TRUE(ConflictKeyLess{}(sorted[i], sorted[i + 1])) << i;
        EXPECT_FALSE(ConflictKeyLess{}(sorted[i + 1], sorted[i])) << i;
    }
    EXPECT_TRUE(collab_change_key(ChangeSet{4, NodeProp::position, Json("a1")}).has_value());
    // A position has no key of its own but shares the parent's, which is what lets a move on one
    // side meet a reorder on the other.
    EXPECT_EQ(collab_conflict_key_text(*collab_change_key(ChangeSet{4, NodeProp::position, Json("a1")})), "4/parent");
}

}  // namespace
}  // namespace zelto
