/*
 * Exercises the edits of the node tree: inserting, removing, moving, duplicating, fitting to
 * children and relinking text styles. The tests build small documents with mostly hand-picked ids,
 * run an edit, then read back the parent and child links, the transforms, next_id or the changed
 * set. Refusals matter as much as successes: several tests copy the document first and diff
 * against the copy to show that a refused edit left no trace. Where an edit has a batch form, its
 * result is compared with that of the single calls.
 */
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_insert_many.hpp"
#include "zelto/document/tree_insert_taken.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "doc_tree_fixture.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {
namespace {

using namespace testing;

// Compares the six matrix entries within 1e-9, because world transforms pass through products and
// inversions that don't give back exact doubles.
void expect_near(const Affine& a, const Affine& b) {
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-9) << "entry " << i;
}

// Turns a result into text, "ok" or the error message, so one EXPECT_EQ covers both outcomes and
// prints the reason when it fails.
std::string err(const auto& r) { return r ? std::string("ok") : r.error().message(); }

TEST(TreeEdit, InsertChecksAndIdCounter) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId r = add(doc, p, make_node(5, RectangleKind{}));
    std::uint64_t before = doc.next_id;
    // A refused insert must not use up ids, whether the parent can't hold children or doesn't
    // exist, so next_id is compared afterwards.
    EXPECT_EQ(doc_insert_node(doc, make_node(7, FrameKind{}), r).error(), DocError::cant_contain_children(r));
    EXPECT_EQ(doc_insert_node(doc, make_node(8, FrameKind{}), 404).error(), DocError::no_such_node(404));
    EXPECT_EQ(doc.next_id, before);
    add(doc, p, make_node(7, FrameKind{}));
    EXPECT_EQ(err(doc_insert_node(doc, make_node(7, FrameKind{}), p)), "node 7 already exists");

    // Winding the counter back shows that an insert lifts it past the id it is given: from 5,
    // inserting id 10 leaves 11. Without that, a later new id could collide with a stored one.
    doc.next_id = 5;
    add(doc, p, make_node(10, FrameKind{}));
    EXPECT_EQ(doc.next_id, 11u);
    doc.client = 3;
    std::uint64_t saved = doc.next_id;
    // The upper 32 bits of this id are 2 while the document's client is 3, so it must not pull the
    // counter up.
    add(doc, p, make_node((std::uint64_t{2} << 32) + 1, FrameKind{}));
    EXPECT_EQ(doc.next_id, saved) << "ids outside the id space leave the counter";

    // Index rule.
    Document d2 = doc_new_document("d");
    NodeId q = first_page(d2);
    // No index appends, an index names the place in the list as it stands, and one past the end
    // appends: [10], then 11 at 0 gives [11, 10], 12 at 2 gives [11, 10, 12], and 13 at 99 goes
    // last.
    ASSERT_TRUE(doc_insert_node(d2, make_node(10, FrameKind{}), q));
    ASSERT_TRUE(doc_insert_node(d2, make_node(11, FrameKind{}), q, 0));
    ASSERT_TRUE(doc_insert_node(d2, make_node(12, FrameKind{}), q, 2));
    ASSERT_TRUE(doc_insert_node(d2, make_node(13, FrameKind{}), q, 99));
    EXPECT_EQ(doc_node(d2, q)->children, (Ids{11, 10, 12, 13}));
    EXPECT_EQ(doc_node(d2, 13)->parent, q);
}

TEST(TreeEdit, InsertPageAndCreate) {
    Document doc = doc_new_document("d");
    EXPECT_EQ(err(doc_insert_page(doc, make_node(9, FrameKind{}))), "9 is not a page");
    Node pg = make_node(9, PageKind{});
    // A page has no parent and starts empty, so both links given in the record must be dropped
    // rather than stored.
    pg.parent = 1;
    pg.children = {3};
    ASSERT_TRUE(doc_insert_page(doc, pg));
    EXPECT_EQ(doc.pages, (Ids{1, 9}));
    EXPECT_FALSE(doc_node(doc, 9)->parent);
    EXPECT_TRUE(doc_node(doc, 9)->children.empty());
    EXPECT_EQ(doc.next_id, 10u);

    auto rect = doc_create_node(doc, 9, RectangleKind{}, "Box", 3, 4, 20, 30);
    ASSERT_TRUE(rect);
    EXPECT_EQ(doc_node(doc, *rect)->transform, Affine::translate(3, 4));
    EXPECT_EQ(doc_node(doc, *rect)->width, 20);
    std::uint64_t before = doc.next_id;
    // The parent is a rectangle, so the create fails, but only after an id was drawn. This differs
    // from doc_insert_node, whose refusals leave the counter alone.
    EXPECT_FALSE(doc_create_node(doc, *rect, RectangleKind{}, "x", 0, 0, 1, 1));
    EXPECT_EQ(doc.next_id, before + 1) << "the id is consumed";
}

TEST(TreeEdit, RemovePagesAndSubtrees) {
    Document doc = doc_new_document("d");
    NodeId p1 = first_page(doc);
    EXPECT_EQ(err(doc_remove_node(doc, p1)), "a file needs at least one page");
    NodeId p2 = *doc_add_page(doc, "2");
    NodeId p3 = *doc_add_page(doc, "3");
    // The page about to be removed is the current one, so current_page has to move to a page that
    // still exists.
    doc.current_page = p2;
    ASSERT_TRUE(doc_remove_node(doc, p2));
    EXPECT_EQ(doc.pages, (Ids{p1, p3}));
    EXPECT_EQ(doc.current_page, p1);

    NodeId f = add_frame(doc, p1, 10);
    NodeId c = add_frame(doc, f, 11);
    NodeId gc = add(doc, c, make_node(12, RectangleKind{}));
    Node other = make_node(13, RectangleKind{});
    Interaction nav;
    ActionNavigate go;
    go.dest = gc;
    nav.actions.push_back(go);
    other.interactions_mut().push_back(nav);
    add(doc, p1, other);
    // Emptied here so that the set shows the removal alone: the parent whose child list shrank and
    // the three removed nodes.
    doc.changed.clear();
    ASSERT_TRUE(doc_remove_node(doc, f));
    EXPECT_FALSE(doc.nodes.contains(f));
    EXPECT_FALSE(doc.nodes.contains(c));
    EXPECT_FALSE(doc.nodes.contains(gc));
    EXPECT_EQ(doc_node(doc, p1)->children, Ids{13});
    // Removal doesn't rewrite references from outside the subtree. The action still names the
    // removed node, and 13 isn't marked as changed, so a reader of dest can meet an id with no
    // node behind it.
    EXPECT_EQ(std::get<ActionNavigate>(doc_node(doc, 13)->interactions()[0].actions[0].v).dest, gc);
    EXPECT_EQ(doc.changed.ids(), (Ids{p1, f, c, gc}));
    EXPECT_EQ(doc_remove_node(doc, 999).error(), DocError::no_such_node(999));
}

TEST(TreeEdit, RemovingTheLibraryPageIsAllowed) {
    Document doc = doc_new_document("d");
    auto store = doc_library_store_page(doc);
    ASSERT_TRUE(store);
    // The store page is kept out of doc.pages. That is why it can be removed while the document
    // has a single listed page, which itself can't be.
    EXPECT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(err(doc_remove_node(doc, *store)), "ok");
    EXPECT_FALSE(doc.nodes.contains(*store));
    EXPECT_EQ(doc.pages.size(), 1u);
}

TEST(TreeEdit, LibraryStorePage) {
    Document doc = doc_new_document("d");
    NodeId a = *doc_library_store_page(doc);
    EXPECT_EQ(doc_node(doc, a)->name, "Library components");
    EXPECT_EQ(doc.libraries->store, a);
    EXPECT_EQ(*doc_library_store_page(doc), a);
    EXPECT_TRUE(doc_is_in_library_store(doc, a));
    // A store that is listed among the ordinary pages no longer counts as one, so the next call
    // makes a fresh page and points libraries->store at it. Until then repeated calls return the
    // same page.
    doc.pages.push_back(a);
    NodeId b = *doc_library_store_page(doc);
    EXPECT_NE(a, b);
    EXPECT_EQ(doc.libraries->store, b);
}

TEST(TreeEdit, MoveKeepsWorldTransform) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    // Scaling by 2 and 3 around a rotated child gives a skewed world matrix. A move that carried
    // over only position, angle and size would fail the comparison below.
    NodeId frame = add_frame(doc, p, 10, Affine{{2, 0, 0, 3, 50, 60}}, 100, 100);
    NodeId child = add_frame(doc, frame, 11);
    NodeId node = add(doc, frame, make_node(12, RectangleKind{}));
    (*doc_node_mut(doc, node))->transform = Affine::rotate(0.3) * Affine::translate(4, 5);
    Affine before = doc_node_world_transform(doc, node);
    ASSERT_TRUE(doc_move_node(doc, node, p));
    expect_near(doc_node_world_transform(doc, node), before);
    EXPECT_EQ(doc_node(doc, node)->parent, p);
    EXPECT_EQ(doc_node(doc, frame)->children, Ids{child});

    // Moving a node into its own descendant, or into itself, would cut the whole branch off from
    // the page.
    EXPECT_EQ(doc_move_node(doc, frame, child).error(), DocError::would_create_cycle(frame, child));
    EXPECT_EQ(doc_move_node(doc, frame, frame).error(), DocError::would_create_cycle(frame, frame));
    NodeId sec = add(doc, p, make_node(13, SectionKind{}));
    EXPECT_EQ(err(doc_move_node(doc, sec, frame)),
              "sections go on the page or in other sections, not in frames or groups");
    NodeId p2 = *doc_add_page(doc, "2");
    EXPECT_EQ(err(doc_move_node(doc, p, p2)), "pages can't be moved into nodes");
    EXPECT_EQ(doc_move_node(doc, frame, node).error(), DocError::cant_contain_children(node));
}

TEST(TreeEdit, SingularTransformsAreRefused) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    // The determinant is 1 * 0 - 0 * 0 = 0: all content of this frame collapses onto a line, and
    // there is no inverse to turn a world transform into one local to it.
    NodeId flat = add_frame(doc, p, 10, Affine{{1, 0, 0, 0, 0, 0}});
    NodeId r = add(doc, p, make_node(11, RectangleKind{}));
    NodeId in = add(doc, flat, make_node(12, RectangleKind{}));
    Document before = doc;

    auto moved = doc_move_node(doc, r, flat);
    ASSERT_FALSE(moved);
    EXPECT_EQ(err(moved), "the transform of 10 can't be inverted");
    EXPECT_FALSE(doc_set_world_transform(doc, in, Affine::translate(1, 1)));
    EXPECT_FALSE(doc_fit_to_children(doc, flat));
    EXPECT_EQ(doc_diff_node_ids(doc, before.nodes, 10), Ids{}) << "the document stays as it was";
    for (auto [id, rec] : doc.nodes) EXPECT_TRUE(rec->transform.is_finite()) << id;

    // The parent here isn't the flat frame, so the target matrix itself is the reason to refuse. A
    // NaN that got stored would spread into the world transforms of all nodes below.
    EXPECT_FALSE(doc_set_world_transform(doc, r, Affine{{NAN, 0, 0, 1, 0, 0}}));
    EXPECT_TRUE(doc_node(doc, r)->transform.is_finite());
}

TEST(TreeEdit, IndexSemanticsOfMoveAndReorder) {
    struct Case {
        const char* what;
        bool reorder;
        std::uint64_t index;
        Ids want;
    };
    // The two calls read an index differently within one parent. A move counts places with B (11)
    // still in the list, so 2 means "before 12" and changes nothing, and 3 is the end. A reorder
    // names the final place, so 2 already puts B last.
    for (const auto& c : std::to_array<Case>({
             {"move B to 2", false, 2, {10, 11, 12}},
             {"move B to 3", false, 3, {10, 12, 11}},
             {"move B to 0", false, 0, {11, 10, 12}},
             {"reorder B to 2", true, 2, {10, 12, 11}},
             {"reorder B to 0", true, 0, {11, 10, 12}},
             {"reorder B to 9", true, 9, {10, 12, 11}},
         })) {
        Document doc = doc_new_document("d");
        NodeId p = first_page(doc);
        add_frame(doc, p, 10);
        add_frame(doc, p, 11);
        add_frame(doc, p, 12);
        auto r = c.reorder ? doc_reorder_node(doc, 11, c.index) : doc_move_node(doc, 11, p, c.index);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(doc_node(doc, p)->children, c.want) << c.what;
    }
    Document doc = doc_new_document("d");
    EXPECT_EQ(err(doc_reorder_node(doc, first_page(doc), 0)), "page");
    EXPECT_EQ(doc_reorder_node(doc, 55, 0).error(), DocError::no_such_node(55));
}

// Moving several at once gives what moving them one by one gives: places, parents and transforms.
TEST(TreeEdit, MoveSeveralMatchesMovingOneByOne) {
    // Called anew for both sides of a comparison, so that each starts from the same tree.
    const auto build = [] {
        Document doc = doc_new_document("d");
        NodeId p = first_page(doc);
        // A quarter turn with scale 2, while the target is stretched by 3 in y only. Going from
        // one to the other changes all the linear matrix entries, so a wrong order of
        // multiplication would show.
        NodeId turned = add_frame(doc, p, 10, Affine{{0, 2, -2, 0, 50, 60}}, 100, 100);
        add_frame(doc, p, 11);
        NodeId target = add_frame(doc, p, 12, Affine{{1, 0, 0, 3, 5, 5}}, 100, 100);
        for (NodeId id = 20; id < 24; ++id) add(doc, turned, make_node(id, RectangleKind{}));
        add(doc, p, make_node(24, RectangleKind{}));
        add(doc, target, make_node(25, RectangleKind{}));
        (*doc_node_mut(doc, 21))->transform = Affine::rotate(0.3) * Affine::translate(4, 5);
        return doc;
    };
    struct Case {
        const char* what;
        Ids ids;
        ChildIndex index;
    };
    // A node given twice ends where its last mention puts it: with [25] in the target, 22 at 0, 20
    // at 1 and 22 again at 2 leave [20, 22, 25].
    for (const auto& c : std::to_array<Case>({
             {"two parents, appended", {21, 24, 23}, std::nullopt},
             {"into the middle", {20, 22}, 1},
             {"index past the end appends", {20, 24}, 7},
             {"one given twice", {22, 20, 22}, 0},
             {"one already inside", {25, 20}, 0},
         })) {
        Document batch = build(), single = build();
        ASSERT_TRUE(doc_move_nodes(batch, c.ids, 12, c.index)) << c.what;
        // The index grows by i so that the nodes land side by side in the order given. With a
        // fixed index each new node would land in front of the one before it.
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            ASSERT_TRUE(doc_move_node(single, c.ids[i], 12, c.index ? ChildIndex(*c.index + i) : std::nullopt)) << c.what;
        // The old parent 10 is compared as well, so a node that left it but stayed in its child
        // list would be noticed.
        for (NodeId id : {10, 11, 12, 20, 21, 22, 23, 24, 25}) {
            const Node& a = *doc_node(batch, id);
            const Node& b = *doc_node(single, id);
            EXPECT_EQ(a.children, b.children) << c.what << " " << id;
            EXPECT_EQ(a.parent, b.parent) << c.what << " " << id;
            expect_near(a.transform, b.transform);
        }
    }
    // A refusal anywhere in the list changes nothing.
    Document doc = build();
    const Document before = doc;
    // Node 20 is a valid move and comes first, yet the bad entry after it must keep it from
    // moving.
    EXPECT_EQ(doc_move_nodes(doc, {20, 12}, 12).error(), DocError::would_create_cycle(12, 12));
    EXPECT_EQ(doc_move_nodes(doc, {20, 99}, 12).error(), DocError::no_such_node(99));
    EXPECT_EQ(doc_diff_node_ids(doc, before.nodes, 10), Ids{});
}

TEST(TreeEdit, MoveLocalKeepsTransform) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId a = add_frame(doc, p, 10, Affine::translate(100, 0));
    NodeId b = add_frame(doc, p, 11, Affine::translate(0, 100));
    NodeId r = add(doc, a, make_node(12, RectangleKind{}));
    (*doc_node_mut(doc, r))->transform = Affine::translate(1, 2);
    // The local matrix is kept, not the world one, so the node jumps on the canvas: from (101, 2)
    // inside a to (1, 102) inside b. Index 50 is past the end and appends.
    ASSERT_TRUE(doc_move_node_local(doc, r, b, 50));
    EXPECT_EQ(doc_node(doc, r)->transform, Affine::translate(1, 2));
    EXPECT_EQ(doc_node(doc, b)->children, Ids{r});
    EXPECT_TRUE(doc_node(doc, a)->children.empty());
    // r is a rectangle and also lies inside b, so two refusals apply. The one about the kind of
    // parent is the one reported.
    EXPECT_EQ(doc_move_node_local(doc, b, r, 0).error(), DocError::cant_contain_children(r));
    EXPECT_EQ(doc_move_node_local(doc, a, a, 0).error(), DocError::would_create_cycle(a, a));
    EXPECT_EQ(err(doc_move_node_local(doc, p, a, 0)), "pages can't be moved into nodes");
}

// The loop check must hold past any walk limit: a nest deeper than the ancestor walk, and a
// damaged chain whose ancestors already loop, are both refused by either move.
TEST(TreeEdit, LoopCheckIsExactAtAnyDepth) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    // The loop below adds kDepth - 1 frames, so inner sits kWalkUpLimit + 8 steps below outer. A
    // check that gave up after kWalkUpLimit parents would never meet outer and would let the loop
    // through.
    constexpr NodeId kDepth = kWalkUpLimit + 9;
    NodeId outer = add_frame(doc, p, 100);
    NodeId inner = outer;
    for (NodeId i = 1; i < kDepth; ++i) inner = add_frame(doc, inner, 100 + i);
    EXPECT_EQ(err(doc_move_node(doc, outer, inner)), DocError::would_create_cycle(outer, inner).message());
    EXPECT_EQ(err(doc_move_node_local(doc, outer, inner, 0)), DocError::would_create_cycle(outer, inner).message());
    EXPECT_EQ(doc_node(doc, p)->children, Ids{outer});
    EXPECT_EQ(doc_node(doc, outer)->parent, p);
    // Moving the innermost out to the page is still fine.
    EXPECT_TRUE(doc_move_node(doc, inner, p));

    Document bad = doc_new_document("d");
    NodeId bp = first_page(bad);
    NodeId x = add_frame(bad, bp, 10);
    Node a = make_node(20, FrameKind{});
    a.parent = 21;
    Node b = make_node(21, FrameKind{});
    b.parent = 20;
    // An ordinary insert needs a parent that is already stored, so it can't build two nodes that
    // name each other as parent. They are put in directly.
    put_raw(bad, std::move(a));
    put_raw(bad, std::move(b));
    // x is not part of the ring, so a walk up from 20 goes 20, 21, 20 and so on without meeting x
    // or reaching a page. The check has to notice this, end, and refuse the move.
    EXPECT_EQ(err(doc_move_node(bad, x, 20)), DocError::would_create_cycle(x, 20).message());
    EXPECT_EQ(err(doc_move_node_local(bad, x, 21, 0)), DocError::would_create_cycle(x, 21).message());
    EXPECT_EQ(doc_node(bad, x)->parent, bp);
}

TEST(TreeEdit, DuplicateRemapsReferencesInside) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId outside = add_frame(doc, p, 10);
    NodeId f = add_frame(doc, p, 11);
    NodeId child = add(doc, f, make_node(12, RectangleKind{}));
    Node* fw = *doc_node_mut(doc, f);
    Interaction in;
    ActionNavigate go;
    // The navigate action and the pattern paint point into the subtree, the overlay points out of
    // it. The copy has to treat the two differently.
    go.dest = child;
    ActionOpenOverlay overlay;
    overlay.dest = outside;
    in.actions.push_back(go);
    in.actions.push_back(overlay);
    fw->interactions_mut().push_back(in);
    Paint pat;
    PatternPaint pp;
    pp.source = child;
    pat.kind = pp;
    fw->fills_mut().push_back(pat);
    // Makes the new ids predictable: the copied root becomes 100 and its child 101.
    doc.next_id = 100;

    auto copy = doc_duplicate_subtree(doc, f, p);
    ASSERT_TRUE(copy) << err(copy);
    EXPECT_EQ(*copy, 100u);
    const Node* c = doc_node(doc, *copy);
    ASSERT_EQ(c->children, Ids{101});
    EXPECT_EQ(c->parent, p);
    EXPECT_EQ(doc_node(doc, 101)->parent, 100u);
    // A reference to a copied node follows the copy, so 12 becomes 101 here and in the pattern
    // source. Node 10 has no copy, so the overlay keeps its target.
    EXPECT_EQ(std::get<ActionNavigate>(c->interactions()[0].actions[0].v).dest, 101u);
    EXPECT_EQ(std::get<ActionOpenOverlay>(c->interactions()[0].actions[1].v).dest, outside);
    EXPECT_EQ(std::get<PatternPaint>(c->fills().back().kind).source, 101u);
    EXPECT_EQ(doc_node(doc, p)->children, (Ids{outside, f, 100}));
    EXPECT_EQ(doc_duplicate_subtree(doc, 999, p).error(), DocError::no_such_node(999));
}

// A batch ends as inserting its records one after another does: parents in the batch or stored, ids
// above and among the stored ones, child lists made from the parent links (a record's own list is
// dropped); a copy of the document taken before keeps its tree.
TEST(TreeEdit, InsertingMany) {
    Document doc = doc_new_document("d");
    const NodeId p = first_page(doc);
    add_frame(doc, p, 10);
    // The high id 500 makes the batch fall on both sides of it: 20 lies among the stored ids, 600
    // and up lie above them.
    add_frame(doc, p, 500);
    doc.changed.clear();
    const auto batch = [&] {
        std::vector<Node> r;
        const auto put = [&](NodeId id, NodeKind kind, NodeId parent) {
            r.push_back(make_node(id, std::move(kind)));
            r.back().parent = parent;
            // A made-up child id, such as 1605 for record 605. A list taken over from the record,
            // instead of built from the parent links, would show it.
            r.back().children = {id + 1000};
        };
        put(600, FrameKind{}, p);
        put(601, GroupKind{}, 600);
        // A lower id after a higher sibling: child order must follow the batch and not the ids, so
        // 600 ends with [601, 20, 604].
        put(20, RectangleKind{}, 600);
        put(602, EllipseKind{}, 601);
        put(603, RectangleKind{}, 10);
        put(604, FrameKind{}, 600);
        put(605, RectangleKind{}, p);
        return r;
    };
    Document one_by_one = doc;
    for (Node& n : batch()) {
        const NodeId parent = *n.parent;
        // The made-up child ids are removed here, so that the document to compare with lists only
        // nodes that were really inserted.
        n.children.clear();
        add(one_by_one, parent, std::move(n));
    }
    const Document before = doc;
    // The shared records' form too, a record shared with its maker left as it was.
    Document shared_form = doc;
    std::vector<NodeRef> refs;
    for (Node& n : batch()) refs.push_back(NodeRef::make(std::move(n)));
    // A second handle to record 605. As the maker still holds it, the insert has to copy the
    // record before it drops the child list: the handle keeps 1605, the stored node has no
    // children.
    const NodeRef kept_by_maker = refs.back();
    ASSERT_TRUE(doc_insert_nodes(shared_form, std::move(refs)));
    EXPECT_EQ(kept_by_maker->children, Ids{1605});
    ASSERT_TRUE(doc_insert_nodes(doc, batch()));
    for (const Document* got_doc : {&doc, &shared_form}) {
        // Equal counts together with a lookup of each expected id rule out extra nodes as well as
        // missing ones.
        EXPECT_EQ(got_doc->nodes.size(), one_by_one.nodes.size());
        for (auto [id, ref] : one_by_one.nodes) {
            const Node* got = doc_node(*got_doc, id);
            ASSERT_NE(got, nullptr) << id;
            EXPECT_TRUE(doc_node_eq(*got, *ref)) << id;
            EXPECT_EQ(got->children, ref->children) << id;
        }
        EXPECT_EQ(doc_node(*got_doc, 600)->children, (Ids{601, 20, 604}));
        EXPECT_EQ(doc_node(*got_doc, p)->children, (Ids{10, 500, 600, 605}));
        EXPECT_EQ(got_doc->changed.ids(), one_by_one.changed.ids());
        EXPECT_EQ(got_doc->next_id, one_by_one.next_id);
    }
    EXPECT_TRUE(doc_node(shared_form, 605)->children.empty());
    // The page and two frames. Had the batch written into records shared with this copy, the
    // page's child list would have grown here too.
    EXPECT_EQ(before.nodes.size(), 3u);
    EXPECT_EQ(doc_node(before, p)->children, (Ids{10, 500}));
    EXPECT_TRUE(doc_node(before, 10)->children.empty());

    // Refusals come before any change and leave the records as they were.
    Document rect_doc = doc_new_document("d");
    const NodeId q = first_page(rect_doc);
    add(rect_doc, q, make_node(10, RectangleKind{}));
    struct Case {
        const char* what;
        std::vector<std::pair<NodeId, std::optional<NodeId>>> records;  // id, parent (frames)
        std::string error;
    };
    // Most cases start with a record that would be accepted, which must not stay behind when a
    // later one fails. A parent has to be stored or come earlier in the batch, so 31 under 30 is
    // refused when 30 follows it.
    const Case cases[] = {
        {"id in use", {{30, q}, {10, 30}}, "node 10 already exists"},
        {"id twice", {{30, q}, {31, 30}, {31, q}}, "node 31 already exists"},
        {"missing parent", {{30, q}, {31, 404}}, DocError::no_such_node(404).message()},
        {"parent after its child", {{31, 30}, {30, q}}, DocError::no_such_node(30).message()},
        {"stored parent holds no children", {{30, 10}}, DocError::cant_contain_children(10).message()},
        {"no parent", {{30, q}, {31, std::nullopt}}, "no parent"},
    };
    for (const Case& c : cases) {
        std::vector<Node> records;
        for (const auto& [id, parent] : c.records) {
            records.push_back(make_node(id, FrameKind{}));
            records.back().parent = parent;
        }
        // Kept as a copy because records itself is handed over with std::move below.
        const std::vector<Node> given = records;
        Document d = rect_doc;
        EXPECT_EQ(err(doc_insert_nodes(d, std::move(records))), c.error) << c.what;
        EXPECT_EQ(doc_diff_node_ids(d, rect_doc.nodes, 10), Ids{}) << c.what;
        EXPECT_EQ(d.next_id, rect_doc.next_id) << c.what;
        // std::move only offers the vector. The call may take from it once all checks have passed,
        // so after a refusal the caller still has its records.
        ASSERT_EQ(records.size(), given.size()) << c.what;
        for (std::size_t i = 0; i < given.size(); ++i) EXPECT_TRUE(doc_node_eq(records[i], given[i])) << c.what;
    }
    // A record in the batch that holds no children can't be a parent either.
    std::vector<Node> under_rect{make_node(30, RectangleKind{}), make_node(31, FrameKind{})};
    under_rect[0].parent = q;
    under_rect[1].parent = 30;
    Document d = rect_doc;
    EXPECT_EQ(doc_insert_nodes(d, std::move(under_rect)).error(), DocError::cant_contain_children(30));
}

TEST(TreeEdit, InsertRemappedNeverReplacesRecords) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId keep = add_frame(doc, p, 10);
    // These ids belong to the records and not to doc, and the map gives each its stored id. The
    // links between them, here 1 and 2, have to be translated along with the ids.
    std::vector<Node> records{make_node(1, FrameKind{}), make_node(2, RectangleKind{})};
    records[0].children = {2};
    records[1].parent = 1;
    Document before = doc;

    // Target id in use: refused before any change.
    std::map<NodeId, NodeId> clash{{1, 50}, {2, keep}};
    EXPECT_EQ(err(doc_insert_remapped(doc, records, clash, 1, p)), "node 10 already exists");
    // Two records given the same id.
    std::map<NodeId, NodeId> twice{{1, 50}, {2, 50}};
    EXPECT_EQ(err(doc_insert_remapped(doc, records, twice, 1, p)), "node 50 already exists");
    // The root must be among the records.
    std::map<NodeId, NodeId> rootless{{2, 51}, {3, 52}};
    // Root 3 has a new id but no record, root 1 has a record but no new id. Either gap refuses the
    // insert and names the root.
    EXPECT_EQ(doc_insert_remapped(doc, records, rootless, 3, p).error(), DocError::no_such_node(3));
    EXPECT_EQ(doc_insert_remapped(doc, records, rootless, 1, p).error(), DocError::no_such_node(1));
    // Record 2 is a rectangle and was mapped onto this frame, so an overwrite would show up in the
    // kind.
    EXPECT_TRUE(doc_node(doc, keep)->is<FrameKind>());
    EXPECT_EQ(doc_diff_node_ids(doc, before.nodes, 10), Ids{});
    EXPECT_EQ(doc.next_id, before.next_id);

    std::map<NodeId, NodeId> ok{{1, 60}, {2, 61}};
    ASSERT_TRUE(doc_insert_remapped(doc, records, ok, 1, p, 0));
    EXPECT_EQ(doc_node(doc, p)->children, (Ids{60, keep}));
    EXPECT_EQ(doc_node(doc, 61)->parent, 60u);
    // One past the highest id given out, 61.
    EXPECT_EQ(doc.next_id, 62u);
}

// Taken records end up as the copying form stores them; one that no one else holds is the stored
// record itself, and one still held elsewhere is copied, its holder's record left as it was.
TEST(TreeEdit, InsertRemappedTakenMovesOnlyRecordsNoOneElseHolds) {
    Document doc = doc_new_document("d");
    const NodeId p = first_page(doc);
    Node frame = make_node(1, FrameKind{});
    frame.children = {2, 3};
    Node a = make_node(2, RectangleKind{});
    a.parent = 1;
    Node b = make_node(3, RectangleKind{});
    b.parent = 1;
    const std::map<NodeId, NodeId> map{{1, 60}, {2, 61}, {3, 62}};

    Document copied = doc;
    ASSERT_TRUE(doc_insert_remapped(copied, std::vector<Node>{frame, a, b}, map, 1, p));

    // Shares its record with the third entry of the vector, so that record has two holders while
    // the other two have one.
    const NodeRef held_elsewhere(b);
    std::vector<NodeRef> records{NodeRef(frame), NodeRef(a), held_elsewhere};
    // Addresses are noted before the vector is given away. Comparing them later tells a record
    // stored as it is from an equal copy.
    const Node* frame_record = records[0].get();
    const Node* held_record = held_elsewhere.get();
    ASSERT_TRUE(doc_insert_remapped_taken(doc, std::move(records), map, 1, p));
    EXPECT_EQ(doc_diff_node_ids(doc, copied.nodes, 10), Ids{});
    EXPECT_EQ(doc_node(doc, 60), frame_record) << "renumbered in place";
    // A different address proves the copy. Renumbering the shared record in place would have
    // changed the id and parent seen through held_elsewhere, checked next.
    EXPECT_NE(doc_node(doc, 62), held_record);
    EXPECT_EQ(held_elsewhere->id, 3u);
    EXPECT_EQ(held_elsewhere->parent, 1u);
    EXPECT_EQ(doc_node(doc, 62)->parent, 60u);

    // A refusal comes before any record is taken or stored.
    std::vector<NodeRef> again{NodeRef(frame)};
    const Document before = doc;
    EXPECT_EQ(err(doc_insert_remapped_taken(doc, std::move(again), map, 1, p)), "node 60 already exists");
    EXPECT_EQ(doc_diff_node_ids(doc, before.nodes, 10), Ids{});
}

TEST(TreeEdit, FitToChildren) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    Node g = make_node(10, GroupKind{}, 1, 1);
    // The rotation makes sure that the fit is worked out in the group's own axes. The size of 1 by
    // 1 is deliberately unlike the result.
    g.transform = Affine::rotate(0.5) * Affine::translate(30, 40);
    add(doc, p, g);
    Node a = make_node(11, RectangleKind{}, 50, 30);
    a.transform = Affine::translate(10, 20);
    Node b = make_node(12, RectangleKind{}, 20, 20);
    b.transform = Affine::translate(90, 50);
    add(doc, 10, a);
    add(doc, 10, b);
    Affine wa = doc_node_world_transform(doc, 11);
    Affine wb = doc_node_world_transform(doc, 12);
    // The children span x 10..60 and 90..110, y 20..50 and 50..70. Together that is 10..110 by
    // 20..70, so the group becomes 100 by 50 with its origin at (10, 20).
    ASSERT_TRUE(doc_fit_to_children(doc, 10));
    const Node* gn = doc_node(doc, 10);
    EXPECT_DOUBLE_EQ(gn->width, 100);
    EXPECT_DOUBLE_EQ(gn->height, 50);
    // The origin shifts within the group's axes, so the translation is multiplied on the right.
    // The children shift back by the same amount, which keeps them in place in the world and puts
    // the first at (0, 0).
    expect_near(gn->transform, g.transform * Affine::translate(10, 20));
    expect_near(doc_node_world_transform(doc, 11), wa);
    expect_near(doc_node_world_transform(doc, 12), wb);
    expect_near(doc_node(doc, 11)->transform, Affine::translate(0, 0));

    // A page stays as it is, and so do its children.
    Document before = doc;
    ASSERT_TRUE(doc_fit_to_children(doc, p));
    EXPECT_EQ(doc_diff_node_ids(doc, before.nodes, 10), Ids{});
}

TEST(TreeEdit, FitSkipsChildrenClippedByAVisibleMask) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    add(doc, p, make_node(10, GroupKind{}, 1, 1));
    Node m = make_node(11, RectangleKind{}, 10, 10);
    m.is_mask = true;
    Node clipped = make_node(12, RectangleKind{}, 500, 500);
    Node hidden_mask = make_node(13, RectangleKind{}, 20, 20);
    hidden_mask.is_mask = true;
    hidden_mask.visible = false;
    add(doc, 10, m);
    add(doc, 10, clipped);
    add(doc, 10, hidden_mask);
    // The visible 10 by 10 mask clips the 500 by 500 sibling after it, which therefore doesn't
    // count. The result of 20 comes from the hidden mask: it clips nothing, but its own box is
    // still included.
    ASSERT_TRUE(doc_fit_to_children(doc, 10));
    EXPECT_DOUBLE_EQ(doc_node(doc, 10)->width, 20);
    EXPECT_DOUBLE_EQ(doc_node(doc, 10)->height, 20);
}

TEST(TreeEdit, SetWorldTransform) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    add_frame(doc, p, 10, Affine::scale(2, 2));
    add(doc, 10, make_node(11, RectangleKind{}));
    ASSERT_TRUE(doc_set_world_transform(doc, 11, Affine::translate(10, 20)));
    // The parent doubles everything, so the local matrix has to halve it: scale 0.5 and offset
    // (10, 20) / 2 = (5, 10).
    expect_near(doc_node(doc, 11)->transform, Affine{{0.5, 0, 0, 0.5, 5, 10}});
    expect_near(doc_node_world_transform(doc, 11), Affine::translate(10, 20));
    EXPECT_EQ(doc_set_world_transform(doc, 99, Affine{}).error(), DocError::no_such_node(99));
}

TEST(TreeEdit, ReshareNode) {
    Document a = doc_new_document("d");
    NodeId p = first_page(a);
    add_frame(a, p, 10);
    NodeRef old = *a.nodes.find(10);
    Document b = a;
    (*doc_node_mut(b, 10))->name = "n10";  // the same value written again
    // Writing through doc_node_mut gives b a record of its own even when the value stays the same,
    // so the handles no longer match.
    EXPECT_FALSE(b.nodes.find(10)->same(old));
    // Equal content lets b take the shared record back. The last argument decides about the
    // changed mark: true leaves it, false clears it, even when the record is already shared again.
    EXPECT_TRUE(doc_reshare_node(b, old, true));
    EXPECT_TRUE(b.changed.contains(10));
    EXPECT_TRUE(b.nodes.find(10)->same(old));
    EXPECT_TRUE(doc_reshare_node(b, old, false));
    EXPECT_FALSE(b.changed.contains(10));
    (*doc_node_mut(b, 10))->name = "different";
    // With different content the edit wins: the old record isn't put back, and the mark stays
    // although false was passed.
    EXPECT_FALSE(doc_reshare_node(b, old, false));
    EXPECT_TRUE(b.changed.contains(10));
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

TEST(TreeEdit, RelinkTextStyles) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    Style s;
    s.id = "S:1";
    s.name = "Body";
    StyleText st;
    st.style.font_size = 16;
    s.kind = st;
    doc.styles = std::vector<Style>{s};

    // The text's own style carries no style_id yet; only the layer's text entry names S:1.
    // Relinking has to bring the two into line.
    TextData linked;
    linked.characters = "hello";
    linked.style.font_size = 16;
    Node a = make_node(10, linked);
    a.styles_mut().text = "S:1";
    add(doc, p, a);

    TextData mixed = linked;
    // Covers characters 2 to 4 of "hello" with a style of its own and no id. One part of the text
    // then follows S:1 and another doesn't, so the layer can't name a single style and its entry
    // is cleared.
    StyleRun run;
    run.start = 2;
    run.end = 4;
    run.style.font_size = 30;
    mixed.runs = {run};
    Node b = make_node(11, mixed);
    b.styles_mut().text = "S:1";
    add(doc, p, b);
    add(doc, p, make_node(12, FrameKind{}));
    doc.changed.clear();
    // The address is kept, not the value: a needless copy of the frame would be equal in content
    // but lie elsewhere.
    const Node* frame_before = doc_node(doc, 12);

    doc_relink_text_styles(doc);
    const auto& ta = (*doc_node(doc, 10)->as<TextData>());
    EXPECT_EQ(ta.style.style_id, "S:1");
    EXPECT_EQ(doc_node(doc, 10)->styles().text, "S:1");
    EXPECT_EQ(doc_node(doc, 11)->styles().text, std::nullopt) << "spans with and without the style are mixed";
    EXPECT_TRUE(doc.changed.empty()) << "relinking is not an edit";
    EXPECT_EQ(doc_node(doc, 12), frame_before) << "other layers are not copied";
}

}  // namespace
}  // namespace zelto
