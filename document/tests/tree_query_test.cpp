/*
 * Builds small documents node by node and compares tree queries (ancestors, subtrees, frames,
 * names, mask runs, boxes, differences) with results worked out by hand. Well-formed trees grow
 * through the adding helpers, whose returned ids feed the next call, so the order of those calls
 * fixes the child order that the expected lists rely on. Broken trees go in record by record
 * through put_raw, which lets parent and child links disagree. No test shares state with another.
 */
#include "zelto/document/tree_query.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "doc_tree_fixture.hpp"
#include "zelto/document/child_run.hpp"

namespace zelto {
namespace {

using namespace testing;

// The tree is p > f, with f holding a and b, and a holding a1. Ancestors come nearest first
// without the node itself. A subtree comes parent before children and starts with its root, so f
// gives f, a, a1, b.
TEST(TreeQuery, AncestorsSubtreeAndPage) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId f = add_frame(doc, p, 10);
    NodeId a = add_frame(doc, f, 11);
    NodeId a1 = add(doc, a, make_node(12, RectangleKind{}));
    NodeId b = add(doc, f, make_node(13, RectangleKind{}));
    EXPECT_EQ(doc_ancestor_ids(doc, p), Ids{});
    EXPECT_EQ(doc_ancestor_ids(doc, f), Ids{p});
    EXPECT_EQ(doc_ancestor_ids(doc, a1), (Ids{a, f, p}));
    EXPECT_EQ(doc_subtree_ids(doc, f), (Ids{f, a, a1, b}));
    // An unknown id gives an empty list, not a list holding just that id.
    EXPECT_EQ(doc_subtree_ids(doc, 999), Ids{});
    EXPECT_EQ(doc_page_of(doc, a1), p);
    EXPECT_EQ(doc_page_of(doc, p), p);
    // b was added to f after a, so its index is 1. A page has no parent to be indexed in, which is
    // nullopt and not 0.
    EXPECT_EQ(doc_parent_index(doc, b), 1u);
    EXPECT_EQ(doc_parent_index(doc, p), std::nullopt);
    EXPECT_TRUE(doc_is_ancestor_or_self(doc, f, a1));
    EXPECT_TRUE(doc_is_ancestor_or_self(doc, a1, a1));
    EXPECT_FALSE(doc_is_ancestor_or_self(doc, a1, f));

    // A parent id without record stays in the list and ends it.
    Node orphan = make_node(20, RectangleKind{});
    orphan.parent = 77;
    put_raw(doc, orphan);
    EXPECT_EQ(doc_ancestor_ids(doc, 20), Ids{77});
    // The walk up from 20 stops at 77 without having met a page, so there is no page to return.
    EXPECT_EQ(doc_page_of(doc, 20), std::nullopt);
}

// Nodes 30 and 31 are each other's parent and child, so no walk up or down ends by itself. 30 also
// lists 31 twice, so an uncapped subtree walk would double at every second level. The ancestor and
// subtree lists must fill up to exactly their limits.
TEST(TreeQuery, CyclicTreesEndAtTheWalkLimits) {
    Document doc = doc_new_document("d");
    Node x = make_node(30, GroupKind{});
    Node y = make_node(31, GroupKind{});
    x.parent = 31;
    x.children = {31, 31};
    y.parent = 30;
    y.children = {30};
    put_raw(doc, x);
    put_raw(doc, y);
    EXPECT_EQ(doc_ancestor_ids(doc, 30).size(), kWalkUpLimit);
    EXPECT_EQ(doc_page_of(doc, 30), std::nullopt);
    // Id 5 is not on the cycle, so the walk up from 30 can't meet it and has to give up with
    // false.
    EXPECT_FALSE(doc_is_ancestor_or_self(doc, 5, 30));
    EXPECT_EQ(doc_subtree_ids(doc, 30).size(), kSubtreeLimit);
    Affine w = doc_node_world_transform(doc, 30);
    EXPECT_EQ(w, Affine{});
    EXPECT_EQ(doc_node_transform_through_groups(doc, 30), Affine{});
    EXPECT_FALSE(doc_is_in_library_store(doc, 30));
    EXPECT_EQ(doc_top_frame_of(doc, 30), std::nullopt);

    // Sections listing one another twice per level must not multiply the work.
    Node s1 = make_node(40, SectionKind{});
    Node s2 = make_node(41, SectionKind{});
    s1.children = {41, 41};
    s2.children = {40, 40};
    put_raw(doc, s1);
    put_raw(doc, s2);
    EXPECT_LE(doc_section_ids(doc, 40).size(), kSubtreeLimit);
    EXPECT_TRUE(doc_page_frames_sorted(doc, 40).empty());

    // A page listed under a page does not recurse into its own box.
    Node pg = make_node(50, PageKind{});
    pg.children = {50};
    put_raw(doc, pg);
    // The page's only child is itself, so no other node supplies a box and the result is nullopt.
    EXPECT_EQ(doc_node_world_bounds(doc, 50), std::nullopt);
}

// Page p holds section s, a bare rectangle and group g. Frame f stands in the section and holds r,
// and g holds ing. This separates frames that stand in a section from nodes with no frame above
// them.
TEST(TreeQuery, KindTestsAndFrames) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId s = add(doc, p, make_node(10, SectionKind{}, 500, 500));
    NodeId f = add_frame(doc, s, 11);
    NodeId r = add(doc, f, make_node(12, RectangleKind{}));
    NodeId onpage = add(doc, p, make_node(13, RectangleKind{}));
    NodeId g = add(doc, p, make_node(14, GroupKind{}));
    NodeId ing = add(doc, g, make_node(15, RectangleKind{}));
    EXPECT_EQ(doc_top_frame_of(doc, r), f);
    // The node itself counts here: f is its own top frame, and the section around it doesn't take
    // its place.
    EXPECT_EQ(doc_top_frame_of(doc, f), f);
    EXPECT_EQ(doc_top_frame_of(doc, onpage), std::nullopt);
    EXPECT_EQ(doc_top_frame_of(doc, p), std::nullopt);
    EXPECT_EQ(doc_top_frame_of(doc, ing), std::nullopt);
    EXPECT_EQ(doc_nearest_frame_ancestor(doc, r), f);
    // This query starts above the node and accepts a section, so for f it answers s where
    // doc_top_frame_of answers f.
    EXPECT_EQ(doc_nearest_frame_ancestor(doc, f), s);
    EXPECT_TRUE(doc_is_section_or_page(doc, s));
    EXPECT_FALSE(doc_is_section_or_page(doc, f));
    EXPECT_EQ(doc_section_ids(doc, p), Ids{s});

    auto divider = doc_add_page(doc, "-----");
    auto empty_name = doc_add_page(doc, "");
    EXPECT_TRUE(doc_page_is_divider(doc, *divider));
    EXPECT_FALSE(doc_page_is_divider(doc, *empty_name));
    EXPECT_FALSE(doc_page_is_divider(doc, p));
    // The name is still all dashes, but a page with content is no longer a divider.
    add_frame(doc, *divider, 30);
    EXPECT_FALSE(doc_page_is_divider(doc, *divider));
}

TEST(TreeQuery, FramesInReadingOrder) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId right = add_frame(doc, p, 10, Affine::translate(100, 0));
    NodeId left = add_frame(doc, p, 11, Affine::translate(0, 0));
    NodeId s = add(doc, p, make_node(12, SectionKind{}, 500, 500));
    NodeId inner = add_frame(doc, s, 13, Affine::translate(0, 10));
    add(doc, p, make_node(14, RectangleKind{}));
    // The frames stand at (0, 0), (100, 0) and (0, 10), so ordering by y and then x gives left,
    // right, inner, although right was added first. The frame inside the section is included,
    // while the rectangle is left out.
    EXPECT_EQ(doc_page_frames_sorted(doc, p), (Ids{left, right, inner}));
}

TEST(TreeQuery, FindByName) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId a = add(doc, p, make_node(10, RectangleKind{}, 1, 1, "Primary button"));
    NodeId b = add(doc, p, make_node(11, RectangleKind{}, 1, 1, "button/hover"));
    add(doc, p, make_node(12, RectangleKind{}, 1, 1, "Icon"));
    (*doc_node_mut(doc, p))->name = "Buttons";
    // The match ignores case and may lie anywhere in the name. The page is now called "Buttons"
    // but isn't among the results.
    EXPECT_EQ(doc_find_by_name(doc, "BUTTON", std::nullopt), (Ids{a, b}));
    EXPECT_EQ(doc_find_by_name(doc, "", std::nullopt).size(), 3u);
    NodeId sigma = add(doc, p, make_node(13, RectangleKind{}, 1, 1, "\u039F\u0394\u039F\u03A3"));
    EXPECT_EQ(doc_find_by_name(doc, "\u03BF\u03B4\u03BF\u03C3", p), Ids{}) << "a final sigma lower-cases to U+03C2";
    EXPECT_EQ(doc_find_by_name(doc, "\u03BF\u03B4\u03BF\u03C2", p), Ids{sigma});
    // The query is lower-cased by the same rule as the name, so both end in U+03C2 and match.
    EXPECT_EQ(doc_find_by_name(doc, "\u039F\u0394\u039F\u03A3", p), Ids{sigma});
}

TEST(TreeQuery, MaskRuns) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId f = add_frame(doc, p, 10);
    Node m = make_node(11, RectangleKind{});
    m.is_mask = true;
    Node n = make_node(14, RectangleKind{});
    n.is_mask = true;
    n.visible = false;
    add(doc, f, m);
    add(doc, f, make_node(12, RectangleKind{}));
    add(doc, f, make_node(13, RectangleKind{}));
    add(doc, f, n);
    add(doc, f, make_node(15, RectangleKind{}));
    using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
    // Runs are half-open index ranges. The mask at 0 takes the two rectangles after it, giving {0,
    // 3}. The hidden mask at 3 ends that run but takes nothing, so it and the last rectangle are
    // runs of their own.
    EXPECT_EQ(doc_mask_runs(doc, *doc_node(doc, f)), (Runs{{0, 3}, {3, 4}, {4, 5}}));
    (*doc_node_mut(doc, f))->layout_mut() = AutoLayout{};
    (*doc_node_mut(doc, f))->layout_mut()->reverse_z = true;
    // reverse_z turns the order of the runs around; the bounds within each run still count up in
    // child order.
    EXPECT_EQ(doc_mask_runs(doc, *doc_node(doc, f)), (Runs{{4, 5}, {3, 4}, {0, 3}}));
}

TEST(TreeQuery, WorldGeometry) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    Node r = make_node(10, RectangleKind{}, 100, 50);
    // A quarter turn plus an offset: (x, y) goes to (10 - y, 10 + x). The 100 x 50 box therefore
    // spans x from -40 to 10 and y from 10 to 110.
    r.transform = Affine{{0, 1, -1, 0, 10, 10}};
    add(doc, p, r);
    add(doc, p, make_node(11, RectangleKind{}, 5, 5));
    EXPECT_EQ(doc_node_world_bounds(doc, 10), (Rect{-40, 10, 10, 110}));
    // The 5 x 5 rectangle at the origin only pulls the top edge up from 10 to 0.
    EXPECT_EQ(doc_node_world_bounds(doc, p), (Rect{-40, 0, 10, 110}));
    EXPECT_EQ(doc_children_bounds(doc, p), (Rect{-40, 0, 10, 110}));
    EXPECT_EQ(doc_nodes_bounds(doc, {}), std::nullopt);
    // The unknown id is skipped and doesn't void the box of the others.
    EXPECT_EQ(doc_nodes_bounds(doc, {10, 999}), (Rect{-40, 10, 10, 110}));

    NodeId g = add(doc, p, make_node(20, GroupKind{}));
    (*doc_node_mut(doc, g))->transform = Affine::translate(5, 0);
    NodeId f = add_frame(doc, g, 21, Affine::translate(0, 7));
    NodeId in = add(doc, f, make_node(22, RectangleKind{}));
    (*doc_node_mut(doc, in))->transform = Affine::translate(1, 1);
    EXPECT_EQ(doc_node_world_transform(doc, in), Affine::translate(6, 8));
    // Group g adds its (5, 0) to f's (0, 7). For the node inside f the walk stops at that frame,
    // so only its own (1, 1) is left.
    EXPECT_EQ(doc_node_transform_through_groups(doc, f), Affine::translate(5, 7));
    EXPECT_EQ(doc_node_transform_through_groups(doc, in), Affine::translate(1, 1));

    auto inv = doc_affine_inverse(Affine{{2, 0, 0, 2, 10, 20}});
    ASSERT_TRUE(inv);
    // Undoing a scale of 2 halves the offset too: -10 / 2 = -5 and -20 / 2 = -10.
    EXPECT_EQ(*inv, (Affine{{0.5, 0, 0, 0.5, -5, -10}}));
    // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse.
    EXPECT_EQ(doc_affine_inverse(Affine{{1, 2, 2, 4, 0, 0}}), std::nullopt);
    // The right factor applies first. The offset stays 1; in the other order it would be scaled to
    // 2.
    EXPECT_EQ(doc_affine_mul(Affine::translate(1, 0), Affine::scale(2, 2)), (Affine{{2, 0, 0, 2, 1, 0}}));
}

TEST(TreeQuery, DiffAndDevEquality) {
    Document a = doc_new_document("d");
    NodeId p = first_page(a);
    add_frame(a, p, 10);
    add_frame(a, p, 11);
    EXPECT_EQ(doc_diff_node_ids(a, a.nodes, 0), Ids{});
    Document b = a;
    (*doc_node_mut(b, 10))->name = "x";
    (*doc_node_mut(b, 11))->name = "y";
    // The last argument caps the number of ids. Two differences against a cap of 1 give nullopt,
    // not a shortened list, while a cap of exactly 2 is enough.
    EXPECT_EQ(doc_diff_node_ids(a, b.nodes, 1), std::nullopt);
    EXPECT_EQ(doc_diff_node_ids(a, b.nodes, 2), (Ids{10, 11}));
    // Written but equal records are not differences.
    Document c = a;
    (void)doc_node_mut(c, 10);
    EXPECT_EQ(doc_diff_node_ids(a, c.nodes, 5), Ids{});

    Node x = make_node(1, SectionKind{});
    Node y = x;
    y.dev_status = DevStatus::readyForDev;
    y.dev_changed = true;
    y.dev_note_mut() = "note";
    (*y.as_mut<SectionKind>()).contents_hidden = true;
    EXPECT_TRUE(doc_nodes_equal_ignoring_dev(x, y));
    y.name = "other";
    EXPECT_FALSE(doc_nodes_equal_ignoring_dev(x, y));

    // Each change alone, with the dev fields equal or not: only the dev fields are ignored.
    struct Case {
        const char* what;
        void (*change)(Node&);
        bool dev_too;
        bool want;
    };
    for (const auto& k : std::to_array<Case>({
             {"moved", [](Node& n) { n.transform.m[4] += 1; }, false, false},
             {"moved, dev marks apart", [](Node& n) { n.transform.m[4] += 1; }, true, false},
             {"hidden contents only", [](Node& n) { (*n.as_mut<SectionKind>()).contents_hidden = true; }, false, true},
             {"another kind", [](Node& n) { n.kind = FrameKind{}; }, false, false},
             {"another kind, dev marks apart", [](Node& n) { n.kind = FrameKind{}; }, true, false},
             {"nothing, dev marks apart", [](Node&) {}, true, true},
         })) {
        Node changed = x;
        k.change(changed);
        if (k.dev_too) changed.dev_note_mut() = "changed";
        EXPECT_EQ(doc_nodes_equal_ignoring_dev(x, changed), k.want) << k.what;
        // Compared both ways round, since the answer must not depend on which node comes first.
        EXPECT_EQ(doc_nodes_equal_ignoring_dev(changed, x), k.want) << k.what;
    }
}

// Gaps are allowed: {3, 7} skips 9 and is still a run. Wrong order ({7, 9}), a repeated id, an id
// that is no child (8) and the parent's own id each break it. No ids at all count as a run.
TEST(TreeQuery, IdsAreAChildRunOnlyInTheParentsOrderAndEachOnce) {
    Node parent = make_node(1, FrameKind{});
    parent.children = {5, 3, 9, 7};
    const struct {
        Ids ids;
        bool run;
    } cases[] = {
        {{}, true},           {{5, 3, 9, 7}, true}, {{3, 7}, true},     {{5}, true},
        {{7, 9}, false},      {{5, 5}, false},      {{5, 3, 9, 7, 7}, false},
        {{3, 8}, false},      {{1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(doc_ids_are_child_run(parent, c.ids), c.run) << ::testing::PrintToString(c.ids);
}

}  // namespace
}  // namespace zelto
