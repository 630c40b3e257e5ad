/*
 * Checks the functions that turn a document's layer tree into the flat rows of the layers list,
 * without any window or frame. Two builders supply the documents: one adds layers through the
 * document's own edit function, the other links a long chain of nodes by hand. The tests then run
 * the tree walk and the name search over them and compare ids, depths and inherited flags, with
 * smaller checks for the query clean-up, the digest of expanded ids and the icon choice. Sibling
 * order matters throughout: a layer created later lies higher and is listed earlier.
 */
#include <gtest/gtest.h>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/panels/layers/rows.hpp"

namespace zelto {
namespace {

// A document built by hand: a page and layers under it, named as the tests say.
struct Tree {
    Document doc = new_empty_document("Rows");
    NodeId page = doc.pages.front();

    // A parent of 0 stands for the page, so top-level layers need no parent argument. A refused
    // creation throws, which fails the test at once instead of letting it go on with a bad id.
    NodeId add(NodeKind kind, std::string name, NodeId parent = 0) {
        auto id = doc_create_node(doc, parent ? parent : page, std::move(kind), std::move(name), 0, 0, 10, 10);
        if (!id) throw std::runtime_error(id.error().message());
        return *id;
    }
    // The id must resolve in the document, because the lookup's result is dereferenced directly.
    Node& node(NodeId id) { return *doc_node_mut_opt(doc, id); }
    // Walks from the page at depth 0 with nothing inherited, so a true ancestor flag in a row can
    // only come from a layer the walk passed through.
    std::vector<LayerRow> rows(const std::set<NodeId>& expanded = {}) const {
        std::vector<LayerRow> out;
        ui_layer_rows(doc, page, 0, false, false, expanded, out);
        return out;
    }
    // Search results are a flat list: however deep a hit lies, its row has depth 0 and no
    // triangle. Both are checked here for every query that goes through this helper.
    std::vector<NodeId> found(std::string_view query) const {
        std::vector<LayerRow> out;
        ui_layer_rows_search(doc, page, query, out);
        std::vector<NodeId> ids;
        for (const LayerRow& r : out) {
            EXPECT_EQ(r.depth, 0u);
            EXPECT_FALSE(r.has_children);
            ids.push_back(r.id);
        }
        return ids;
    }
};

// A chain of `depth` frames below the page, built straight into the node map (fast at any depth).
struct Chain {
    Document doc = new_empty_document("Deep");
    NodeId page = doc.pages.front();
    std::vector<NodeId> ids;
    // The depth must be at least 1, since the page is linked to the first id. Ids run upwards from
    // the document's next free one, so ids[k] is the frame at depth k below the page.
    explicit Chain(std::size_t depth) {
        NodeId parent = page;
        NodeId id = doc.next_id;
        std::vector<Node> made;
        for (std::size_t i = 0; i < depth; ++i, ++id) {
            // Only the deepest frame has a name, so a search for it has to reach the very bottom
            // to find anything.
            Node n = doc_node_new(id, FrameKind{}, i + 1 == depth ? "needle" : "", 10, 10);
            n.parent = parent;
            made.push_back(std::move(n));
            ids.push_back(id);
            parent = id;
        }
        // Child links are set while the nodes still sit in the vector, because the insertion loop
        // below moves them out. The last node gets no child.
        for (std::size_t i = 0; i + 1 < made.size(); ++i) made[i].children.push_back(made[i + 1].id);
        // The page is copied, given its child and inserted again under the same id.
        Node page_record = *doc_node(doc, page);
        page_record.children.push_back(ids.front());
        doc_nodes_insert(doc.nodes, page, NodeRef::make(std::move(page_record)));
        for (Node& n : made) doc_nodes_insert(doc.nodes, n.id, NodeRef::make(std::move(n)));
        // Moves the free id past the chain, so a layer created later cannot reuse one of its ids.
        doc.next_id = id;
    }
};

TEST(LayerRows, TreeWalkListsTopMostFirstAndDescendsIntoExpandedLayersOnly) {
    Tree t;
    const NodeId a = t.add(FrameKind{}, "A");
    const NodeId a1 = t.add(RectangleKind{}, "A1", a);
    const NodeId a2 = t.add(GroupKind{}, "A2", a);
    const NodeId a2x = t.add(EllipseKind{}, "A2x", a2);
    const NodeId b = t.add(BooleanOpKind{}, "B");  // no children, still expandable
    const NodeId c = t.add(TextData{}, "C");

    auto ids = [](const std::vector<LayerRow>& rows) {
        std::vector<std::pair<NodeId, std::uint64_t>> out;
        for (const LayerRow& r : rows) out.emplace_back(r.id, r.depth);
        return out;
    };
    using V = std::vector<std::pair<NodeId, std::uint64_t>>;
    EXPECT_EQ(ids(t.rows()), (V{{c, 0}, {b, 0}, {a, 0}}));
    // The reversed order holds at each level: A2 was added after A1 and is listed above it,
    // directly below their parent.
    EXPECT_EQ(ids(t.rows({a})), (V{{c, 0}, {b, 0}, {a, 0}, {a2, 1}, {a1, 1}}));
    EXPECT_EQ(ids(t.rows({a, a2})), (V{{c, 0}, {b, 0}, {a, 0}, {a2, 1}, {a2x, 2}, {a1, 1}}));
    // An expanded layer under a collapsed one stays out of sight.
    EXPECT_EQ(ids(t.rows({a2})), (V{{c, 0}, {b, 0}, {a, 0}}));
    const auto rows = t.rows({a});
    EXPECT_TRUE(rows[1].has_children);   // the boolean group without children
    EXPECT_FALSE(rows[0].has_children);  // text
    EXPECT_TRUE(rows[2].has_children);
    // Ids that do not resolve are skipped: a stale child id and a stale expanded id.
    t.node(a).children.push_back(987654);
    // The five rows are C, B, A, A2 and A1; neither 987654 nor 555 adds one.
    EXPECT_EQ(ids(t.rows({a, 555})).size(), 5u);
    // A parent that does not resolve gives nothing.
    std::vector<LayerRow> none;
    ui_layer_rows(t.doc, 424242, 0, false, false, {}, none);
    EXPECT_TRUE(none.empty());
}

TEST(LayerRows, HiddenAndLockedComeDownFromAncestorsButHiddenNeverFromThePage) {
    Tree t;
    t.node(t.page).visible = false;  // a page's own visibility never reaches its children
    const NodeId hidden = t.add(FrameKind{}, "hidden");
    const NodeId hidden_child = t.add(RectangleKind{}, "x", hidden);
    const NodeId section = t.add(SectionKind{}, "section");
    const NodeId section_child = t.add(RectangleKind{}, "y", section);
    const NodeId locked = t.add(GroupKind{}, "locked");
    const NodeId inner = t.add(GroupKind{}, "inner", locked);
    const NodeId deep = t.add(RectangleKind{}, "z", inner);
    t.node(hidden).visible = false;
    t.node(section).as_mut<SectionKind>()->contents_hidden = true;
    t.node(locked).locked = true;

    struct Case {
        NodeId id;
        bool hidden, locked;
    };
    // A layer's own flag is not reported on its own row, only on those below it. So "locked"
    // expects false, while "inner" and "deep" expect true, one and two levels down.
    const Case cases[] = {{hidden, false, false}, {hidden_child, true, false}, {section, false, false},
                          {section_child, true, false}, {locked, false, false}, {inner, false, true},
                          {deep, false, true}};
    const std::vector<LayerRow> tree = t.rows({hidden, section, locked, inner});
    std::vector<LayerRow> found;
    ui_layer_rows_search(t.doc, t.page, "", found);  // the empty query matches every layer
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The walk and the search must agree on the inherited flags. The cast gives both pointers
        // the same type, which the braced list needs.
        for (const std::vector<LayerRow>* rows : {&tree, static_cast<const std::vector<LayerRow>*>(&found)}) {
            const auto at = layer_row_index(*rows, c.id);
            // Stops the test if the row is missing, before the index is dereferenced.
            ASSERT_TRUE(at);
            EXPECT_EQ((*rows)[*at].hidden_by_ancestor, c.hidden);
            EXPECT_EQ((*rows)[*at].locked_by_ancestor, c.locked);
        }
    }
    // Searching below a layer starts from what that layer inherits.
    std::vector<LayerRow> below;
    // "inner" is not locked itself; the lock comes from its parent, above the layer where the
    // search starts.
    ui_layer_rows_search(t.doc, inner, "z", below);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_TRUE(below[0].locked_by_ancestor);
}

TEST(LayerRows, SearchMatchesNamesOrTypeNamesInAnyLetterCase) {
    Tree t;
    const NodeId unnamed = t.add(FrameKind{}, "");
    const NodeId group = t.add(GroupKind{}, "Closed group");
    const NodeId inside = t.add(RectangleKind{}, "Frame inside", group);  // under a collapsed group
    const NodeId caps = t.add(RectangleKind{}, "PHOTOFRAME");
    const NodeId greek = t.add(TextData{}, "ΣΟΦΙΑ");
    const NodeId boolean = t.add(BooleanOpKind{}, "");
    t.node(boolean).as_mut<BooleanOpKind>()->op = BoolOp::subtract;
    // Matches none of the queries below, so it would show up as an extra id if the search let too
    // much through.
    t.add(EllipseKind{}, "other");

    struct Case {
        std::string_view query;
        std::vector<NodeId> ids;
    };
    // "frame" finds one layer by its type, as its name is empty, and two by name. "closed" finds
    // the group but not the child inside it.
    const Case cases[] = {
        {"frame", {caps, inside, unnamed}},
        {"σοφια", {greek}},  // full lower-casing of a non-ASCII name
        {"subtract", {boolean}},
        {"closed", {group}},
        {"nothing here", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        std::vector<NodeId> got = t.found(c.query);
        std::vector<NodeId> want = c.ids;
        // Both sides are sorted because this test is about which layers match, not their order.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
    // The query is trimmed and lower-cased here, separately from the search; the queries above are
    // already in that form.
    EXPECT_EQ(layer_query("  FrAme \t"), "frame");
}

TEST(LayerRows, SearchStopsDescendingAtItsLimitButFinishesTheSiblings) {
    Tree t;
    // Three frames of 3,000 matching children each, and a matching layer below them in the page.
    const NodeId last = t.add(RectangleKind{}, "m last");
    std::vector<NodeId> frames;
    for (int f = 0; f < 3; ++f) {
        const NodeId frame = t.add(FrameKind{}, "m frame");
        frames.push_back(frame);
        Node& rec = t.node(frame);
        for (int i = 0; i < 3000; ++i) {
            // The nodes are inserted directly, so the id counter, the parent link and the child
            // list all have to be kept in step by hand.
            const NodeId id = t.doc.next_id++;
            Node n = doc_node_new(id, RectangleKind{}, "m", 1, 1);
            n.parent = frame;
            rec.children.push_back(id);
            doc_nodes_insert(t.doc.nodes, id, NodeRef::make(std::move(n)));
        }
    }
    std::vector<LayerRow> out;
    ui_layer_rows_search(t.doc, t.page, "m", out);
    // The top two frames are entered (3,002 rows before the second one), the third is past the limit
    // and only matches itself; the page's last child still comes after it.
    EXPECT_EQ(out.size(), 3u + 2 * 3000 + 1);
    EXPECT_EQ(out.back().id, last);
    EXPECT_EQ(out[out.size() - 2].id, frames.front());
}

TEST(LayerRows, DepthLimitAndAVeryDeepTreeWithoutRecursion) {
    // 100,000 nested frames, all expanded: the walk stops listing at its depth limit and the search,
    // which has no depth limit, reaches the bottom. Neither may run out of stack.
    Chain chain(100000);
    // With every frame expanded, only the depth limit can end the walk.
    const std::set<NodeId> all(chain.ids.begin(), chain.ids.end());
    std::vector<LayerRow> rows;
    ui_layer_rows(chain.doc, chain.page, 0, false, false, all, rows);
    // Depths run from 0 up to and including the limit, hence one row more than the limit.
    ASSERT_EQ(rows.size(), kLayerDepthLimit + 1);
    EXPECT_EQ(rows.back().depth, kLayerDepthLimit);
    EXPECT_EQ(rows.back().id, chain.ids[kLayerDepthLimit]);

    std::vector<LayerRow> found;
    ui_layer_rows_search(chain.doc, chain.page, "needle", found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, chain.ids.back());

    const std::vector<NodeId> subtree = layer_subtree_ids(chain.doc, chain.ids.front());
    // The starting layer is part of its own subtree and comes first, followed by its descendants
    // from parent to child.
    EXPECT_EQ(subtree, chain.ids);
}

TEST(LayerRows, ExpandedDigestFollowsTheSetsContents) {
    EXPECT_EQ(layer_expanded_digest({1, 2, 3}), layer_expanded_digest({3, 2, 1}));
    EXPECT_NE(layer_expanded_digest({1, 2, 3}), layer_expanded_digest({1, 2}));
    // An id of 0 still counts: a set holding only 0 must not look like an empty one.
    EXPECT_NE(layer_expanded_digest({}), layer_expanded_digest({0}));
    EXPECT_NE(layer_expanded_digest({1, 2}), layer_expanded_digest({1, 3}));
}

TEST(LayerRows, IconsByKindAndSettings) {
    Tree t;
    const NodeId frame = t.add(FrameKind{}, "f");
    const NodeId auto_v = t.add(FrameKind{}, "v");
    AutoLayout vertical;
    vertical.mode = LayoutMode::vertical;
    t.node(auto_v).set_layout(vertical);
    const NodeId image = t.add(RectangleKind{}, "img");
    t.node(image).set_fills({Paint{ImagePaint{}}});
    const NodeId line = t.add(LineKind{}, "l");
    const NodeId arrow = t.add(LineKind{}, "a");
    // An arrow head on one end is enough to turn the line icon into an arrow.
    t.node(arrow).stroke_mut().cap_end = CapStyle::TriangleArrow;
    const NodeId boolean = t.add(BooleanOpKind{}, "b");
    t.node(boolean).as_mut<BooleanOpKind>()->op = BoolOp::intersect;
    const NodeId first = t.add(RectangleKind{}, "first", boolean);
    const NodeId second = t.add(RectangleKind{}, "second", boolean);
    const NodeId same = t.add(RectangleKind{}, "same", boolean);
    t.node(first).bool_op = BoolOp::exclude;  // the first child never shows its own operation
    t.node(second).bool_op = BoolOp::subtract;
    // Same operation as the parent group, so the child keeps its plain shape icon; "second"
    // differs from the parent's intersect and shows subtract.
    t.node(same).bool_op = BoolOp::intersect;

    struct Case {
        NodeId id;
        Icon icon;
    };
    // The last case is an id that is not in the document: it gets the rectangle icon as a
    // fallback.
    const Case cases[] = {{frame, Icon::Frame},     {auto_v, Icon::LayoutV},      {image, Icon::Image},
                          {line, Icon::Line},       {arrow, Icon::Arrow},         {boolean, Icon::Intersect},
                          {first, Icon::Rectangle}, {second, Icon::Subtract},     {same, Icon::Rectangle},
                          {t.page, Icon::Page},     {999999, Icon::Rectangle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(layer_icon_of(t.doc, c.id), c.icon);
    }
}

}  // namespace
}  // namespace zelto
