/*
 * Runs the delete, duplicate, reparent and reorder commands through the engine's executor on one
 * small layer tree and checks the resulting child lists, messages, selection and undo steps. The
 * fixture builds the tree in a plain document, keeps the node ids and then opens it, so the tests
 * address layers by ids that stay valid across commands. Steps within a test build on each other:
 * later expectations count the copies and moves made earlier. The last test skips the executor and
 * calls the two id-list helpers directly, which explains the ordering the command tests rely on.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using test::args_of;

// The tree is page -> [frame -> [a, b], rect]. Child lists run from back to front, so rect lies
// above frame. The frame sits at the origin, which makes page and frame coordinates equal for its
// children.
struct TreeFixture : test::EngineFixture {
    NodeId page = 0, frame = 0, a = 0, b = 0, rect = 0;
    void SetUp() override {
        Document doc = new_empty_document("Doc");
        page = doc.pages.front();
        frame = add_node(doc, FrameKind{}, "Frame 3", 0, 0, 300, 200);
        a = add_rect(doc, 10, 10, 20, 20, frame);
        b = add_rect(doc, 40, 10, 20, 20, frame);
        rect = add_rect(doc, 500, 0, 50, 50);
        // The document is moved away here, so it must be complete by now. Building it before
        // opening also leaves the undo stack empty, which the undo counts below depend on.
        open(std::move(doc));
        test::add_test_commands(e);
    }
    std::vector<NodeId> kids(NodeId id) { return node(id).children; }
};

// The id list is cut down to its topmost layers before deletion: a lies inside frame, so only
// frame is reported although a was named twice.
TEST_F(TreeFixture, DeleteRemovesTopMostTargetsAndClearsSelection) {
    // With no `ids` the command falls back to the selection, and nothing is selected yet.
    EXPECT_EQ(err("edit.delete", Json::object()),
              "command `edit.delete` is not available right now: nothing is selected (pass `ids`)");

    // The selected layer is not the deleted one but its child, so the selection has to be cleared
    // for the whole removed subtree.
    engine_set_selection(e, {a});
    auto r = e.execute("edit.delete", args_of({{"ids", ids({a, frame, a})}}));
    ASSERT_TRUE(r) << cmd_error_fmt(r.error());
    EXPECT_EQ((*r)["deleted"], ids({frame}));
    EXPECT_FALSE(doc_node(doc(), frame));
    EXPECT_FALSE(doc_node(doc(), a));
    EXPECT_FALSE(doc_node(doc(), b));
    EXPECT_EQ(kids(page), (std::vector<NodeId>{rect}));
    EXPECT_TRUE(tab().selection.empty());
    // Removing a frame with two children is a single undo step.
    ASSERT_EQ(tab().undo.size(), 1u);
    EXPECT_EQ(tab().undo.back().label, "Delete");

    // An id given twice is removed once.
    r = e.execute("edit.delete", args_of({{"ids", ids({rect, rect})}}));
    ASSERT_TRUE(r) << cmd_error_fmt(r.error());
    EXPECT_EQ((*r)["deleted"], ids({rect}));
    EXPECT_TRUE(kids(page).empty());

    // Undo brings the whole subtree back.
    ASSERT_TRUE(e.execute("edit.undo", Json::object()));
    // One undo per delete: the first brings back rect, the second frame with a and b in their old
    // order.
    ASSERT_TRUE(e.execute("edit.undo", Json::object()));
    EXPECT_EQ(kids(page), (std::vector<NodeId>{frame, rect}));
    EXPECT_EQ(kids(frame), (std::vector<NodeId>{a, b}));
}

// Listing a page shields the layers on it: rect lies under page and drops out of the topmost list,
// then the page itself is skipped. The call succeeds with an empty result and adds no undo step,
// yet still clears the selection.
TEST_F(TreeFixture, DeleteSkipsPagesAndReportsMissingIds) {
    engine_set_selection(e, {rect});
    auto r = e.execute("edit.delete", args_of({{"ids", ids({page, rect})}}));
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["deleted"], Json::array());
    EXPECT_TRUE(doc_node(doc(), rect));
    EXPECT_TRUE(tab().selection.empty());
    EXPECT_TRUE(tab().undo.empty());

    // One unknown id refuses the whole call, so the valid rect listed before it stays.
    EXPECT_EQ(err("edit.delete", args_of({{"ids", ids({rect, 999999})}})), "no such node 999999");
    EXPECT_TRUE(doc_node(doc(), rect));

    // A fresh engine has no document open, and that is reported rather than a missing node 1.
    Engine none;
    EXPECT_EQ(cmd_error_fmt(none.execute("edit.delete", args_of({{"ids", ids({1})}})).error()), "no open document");
}

TEST_F(TreeFixture, DuplicatePlacesFramesToTheRightAndSelectsCopies) {
    // The ids are given out of order and include a child of frame. The result has two entries,
    // frame's copy first, because a is already copied within frame and the rest follows tree
    // order.
    auto r = e.execute("edit.duplicate", args_of({{"ids", ids({rect, frame, a})}}));
    ASSERT_TRUE(r) << cmd_error_fmt(r.error());
    ASSERT_EQ((*r)["ids"].size(), 2u);
    const NodeId frame_copy = (*r)["ids"][0].get<NodeId>();
    const NodeId rect_copy = (*r)["ids"][1].get<NodeId>();
    EXPECT_EQ(kids(page), (std::vector<NodeId>{frame, frame_copy, rect, rect_copy}));
    // A frame's copy goes beside its source: x 0 + width 300 + a gap of 100 = 400. The plain
    // rectangle's copy stays on top of its source at 500.
    EXPECT_EQ(node(frame_copy).transform.e(), 400);
    EXPECT_EQ(node(frame_copy).transform.f(), 0);
    EXPECT_EQ(node(frame_copy).name, "Frame 3");
    EXPECT_EQ(node(frame_copy).children.size(), 2u);
    // Children of a copied frame get ids of their own, so the two subtrees share no nodes.
    EXPECT_NE(node(frame_copy).children[0], a);
    EXPECT_EQ(node(rect_copy).transform.e(), 500);
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{frame_copy, rect_copy}));
    EXPECT_EQ(tab().undo.back().label, "Duplicate");

    // An explicit offset replaces the side-by-side placement: frame's copy lands at 0 + 10 rather
    // than 400, and with `dy` left out its y does not change.
    r = e.execute("edit.duplicate", args_of({{"ids", ids({frame, rect})}, {"dx", 10}}));
    ASSERT_TRUE(r);
    EXPECT_EQ(node((*r)["ids"][0].get<NodeId>()).transform.e(), 10);
    EXPECT_EQ(node((*r)["ids"][0].get<NodeId>()).transform.f(), 0);
    EXPECT_EQ(node((*r)["ids"][1].get<NodeId>()).transform.e(), 510);

    // Siblings: each copy right in front of its source.
    r = e.execute("edit.duplicate", args_of({{"ids", ids({b, a})}}));
    ASSERT_TRUE(r);
    // The request names b first, but the result follows tree order, so entry 0 is the copy of a.
    const NodeId ca = (*r)["ids"][0].get<NodeId>(), cb = (*r)["ids"][1].get<NodeId>();
    EXPECT_EQ(kids(frame), (std::vector<NodeId>{a, ca, b, cb}));
}

// A whole number as the last word is counted up; otherwise " 2" is appended. The number is parsed
// and printed anew, so "07" gives 8 and "+5" gives 6, while "2b" is no number.
// 18446744073709551615 is the largest unsigned 64-bit value and can't be counted up, and the next
// case doesn't fit 64 bits at all, so both get the suffix.
TEST_F(TreeFixture, DuplicateRenamesWithThePreference) {
    struct Case {
        const char* name;
        const char* want;
    };
    engine_prefs(e).rename_duplicates = true;
    for (auto [name, want] : std::to_array<Case>({{"Frame 3", "Frame 4"},
                                                  {"Frame", "Frame 2"},
                                                  {"Frame 2b", "Frame 2b 2"},
                                                  {"Frame 07", "Frame 8"},
                                                  {"Frame +5", "Frame 6"},
                                                  {"Frame 18446744073709551615", "Frame 18446744073709551615 2"},
                                                  {"Frame 99999999999999999999", "Frame 99999999999999999999 2"},
                                                  {"", " 2"}})) {
        // The same rect is renamed each round, so its earlier copies don't affect the expected
        // name.
        ASSERT_TRUE(e.execute("test.rename", args_of({{"id", rect}, {"name", name}})));
        auto r = e.execute("edit.duplicate", args_of({{"ids", ids({rect})}}));
        ASSERT_TRUE(r);
        EXPECT_EQ(node((*r)["ids"][0].get<NodeId>()).name, want) << name;
    }
    engine_prefs(e).rename_duplicates = false;
    auto r = e.execute("edit.duplicate", args_of({{"ids", ids({frame})}}));
    EXPECT_EQ(node((*r)["ids"][0].get<NodeId>()).name, "Frame 3");
}

// Refusal happens before the edit: the tab must still hold the very document it had before the
// call.
TEST_F(TreeFixture, DuplicateOfAPageFailsAndChangesNothing) {
    const DocPtr before = tab().document;
    EXPECT_EQ(err("edit.duplicate", args_of({{"ids", ids({page})}})),
              "invalid parameters for `edit.duplicate`: pages are duplicated with page.duplicate");
    EXPECT_EQ(tab().document, before);
}

// The index picks an anchor among the parent's present children, and the moved layers go directly
// before it in the list.
TEST_F(TreeFixture, ReparentMovesBehindTheAnchorAndKeepsPlace) {
    ASSERT_TRUE(e.execute("node.reparent", args_of({{"ids", ids({rect})}, {"parent", frame}, {"index", 0}})));
    EXPECT_EQ(kids(frame), (std::vector<NodeId>{rect, a, b}));
    EXPECT_EQ(node(rect).transform.e(), 500);  // frame at the origin: page place kept
    EXPECT_EQ(tab().undo.back().label, "Move layer into");

    // Without an index the layer goes to the end of the list, in front of its new siblings.
    ASSERT_TRUE(e.execute("node.reparent", args_of({{"ids", ids({rect})}, {"parent", page}})));
    EXPECT_EQ(kids(page), (std::vector<NodeId>{frame, rect}));
    EXPECT_FALSE(e.execute("node.reparent", args_of({{"ids", ids({rect})}, {"parent", frame}, {"index", "junk"}})));
    EXPECT_EQ(kids(page), (std::vector<NodeId>{frame, rect})) << "an index that is no number moves nothing";
    ASSERT_TRUE(e.execute("node.reparent", args_of({{"ids", ids({rect})}, {"parent", frame}})));
    EXPECT_EQ(kids(frame), (std::vector<NodeId>{a, b, rect}));

    // Into its own parent at its own place: the anchor is the next sibling, so nothing moves.
    ASSERT_TRUE(e.execute("node.reparent", args_of({{"ids", ids({b})}, {"parent", frame}, {"index", 1}})));
    EXPECT_EQ(kids(frame), (std::vector<NodeId>{a, b, rect}));
    // The negative index counts as 0, whose child a is itself being moved, so the anchor becomes
    // the next child that stays, b. The moved layers go before it in tree order, a then rect, not
    // in the order given.
    ASSERT_TRUE(e.execute("node.reparent", args_of({{"ids", ids({rect, a})}, {"parent", frame}, {"index", -4}})));
    EXPECT_EQ(kids(frame), (std::vector<NodeId>{a, rect, b}));
}

// The cycle check comes before the question whether the target can hold children: a is a
// rectangle, yet moving frame into it reports the cycle. In the case with a and frame going into
// b, a drops out as a child of frame, so the message names frame.
TEST_F(TreeFixture, ReparentRefusesCyclesAndStrangers) {
    const DocPtr before = tab().document;
    struct Case {
        Json args;
        std::string want;
    };
    const std::string f = std::to_string(frame), sa = std::to_string(a);
    for (const auto& [args, want] : std::vector<Case>{
             {args_of({{"ids", ids({frame})}, {"parent", a}}), "moving " + f + " into " + sa + " would create a cycle"},
             {args_of({{"ids", ids({frame})}, {"parent", frame}}), "moving " + f + " into " + f + " would create a cycle"},
             {args_of({{"ids", ids({a, frame})}, {"parent", b}}), "moving " + f + " into " + std::to_string(b) +
                                                                      " would create a cycle"},
             {args_of({{"ids", ids({rect})}, {"parent", a}}), sa + " can't contain children"},
             {args_of({{"ids", ids({rect})}, {"parent", 777777}}), "no such node 777777"},
             {args_of({{"ids", ids({rect})}, {"parent", "x"}}), "invalid parameters for `node.reparent`: `parent` must be a node id"},
             {args_of({{"ids", ids({page})}, {"parent", frame}}),
              "moving " + std::to_string(page) + " into " + f + " would create a cycle"},
         }) {
        EXPECT_EQ(err("node.reparent", args), want) << args.dump();
        EXPECT_EQ(tab().document, before);
    }
}

TEST_F(TreeFixture, ReorderClampsTheIndex) {
    struct Case {
        Json index;
        std::vector<NodeId> want;
    };
    // 1000 is clamped to the last place, and a number written as a string is accepted.
    for (const auto& [index, want] : std::vector<Case>{{0, {b, a}}, {1000, {a, b}}, {"0", {b, a}}}) {
        // Brings the order back to b, a whatever the round before left, so each case starts from
        // the same list.
        ASSERT_TRUE(e.execute("node.reorder", args_of({{"id", a}, {"index", 1}})));
        ASSERT_TRUE(e.execute("node.reorder", args_of({{"id", b}, {"index", index}})));
        EXPECT_EQ(kids(frame), want) << index.dump();
    }
    // Below the first place or between two is no place: refused, not taken for the nearest.
    for (const Json& index : {Json(-1), Json(-3), Json("1.9"), Json(0.5)})
        EXPECT_EQ(err("node.reorder", args_of({{"id", b}, {"index", index}})),
                  "invalid parameters for `node.reorder`: `index` out of range")
            << index.dump();
    // For a page the whole message is the word `page`.
    EXPECT_EQ(err("node.reorder", args_of({{"id", page}, {"index", 0}})), "page");
    EXPECT_EQ(err("node.reorder", args_of({{"id", a}})), "invalid parameters for `node.reorder`: `index` must be a number");
    EXPECT_EQ(err("node.reorder", args_of({{"index", 0}})), "invalid parameters for `node.reorder`: `id` must be a node id");
    EXPECT_EQ(err("node.reorder", args_of({{"id", 5555}, {"index", 0}})), "no such node 5555");
}

TEST_F(TreeFixture, TopMostAndTreeOrder) {
    // Works on a clone, so the extra page doesn't touch the open document.
    Document d = doc_document_clone(doc());
    const NodeId page2 = *doc_add_page(d, "Two");
    const NodeId other = add_rect(d, 0, 0, 5, 5, page2);
    // Only descendants of other listed ids are dropped. Unknown ids and repeats pass through, so a
    // caller that needs unique ids must remove the repeats itself.
    EXPECT_EQ(cmd_ids_topmost(d, {b, frame, 4242, frame}), (std::vector<NodeId>{frame, 4242, frame}));
    EXPECT_EQ(cmd_ids_topmost(d, {a, page}), (std::vector<NodeId>{page}));
    // Siblings in their parent's order and in any other stay as given.
    EXPECT_EQ(cmd_ids_topmost(d, {a, b}), (std::vector<NodeId>{a, b}));
    // The list is filtered, not sorted.
    EXPECT_EQ(cmd_ids_topmost(d, {b, a}), (std::vector<NodeId>{b, a}));
    EXPECT_EQ(cmd_ids_topmost(d, {frame, rect}), (std::vector<NodeId>{frame, rect}));
    EXPECT_EQ(cmd_ids_topmost(d, {a, b, frame}), (std::vector<NodeId>{frame}));
    // Here a parent comes before its children, the first page before the second, and the unknown
    // id last.
    EXPECT_EQ(cmd_ids_in_tree_order(d, {rect, other, b, 4242, a, frame}),
              (std::vector<NodeId>{frame, a, b, rect, other, 4242}));
    EXPECT_EQ(cmd_ids_in_tree_order(d, {4242, b, a}), (std::vector<NodeId>{4242, b, a}));
    EXPECT_EQ(cmd_ids_in_tree_order(d, {}), (std::vector<NodeId>{}));
}

}  // namespace
}  // namespace zelto
