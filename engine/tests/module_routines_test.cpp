/*
 * Exercises small functions that answer questions about a document or about plain values:
 * variables, styles, comments, libraries, component properties, vector cuts and display texts. The
 * node scans share one protocol: they take a starting id, return a match at or above it, and
 * return nothing when the walk is over, so the caller resumes one past the last match. all_of runs
 * that loop and gives the tests a list to compare. Tests that need layers build their own document
 * with make, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "zelto/base/json.hpp"
#include "zelto/doc/tree_edit.hpp"
#include "zelto/engine/routines/module_routines.hpp"
#include "zelto/engine/routines/node_scans.hpp"

namespace zelto {
namespace {

Vertex vtx(double x, double y) {
    Vertex v;
    v.x = x;
    v.y = y;
    return v;
}

// A refusal is reported by EXPECT, which lets the test go on; returning 0 then avoids reading an
// empty result.
NodeId make(Document& doc, NodeId parent, NodeKind kind, const char* name = "Layer") {
    auto id = doc_create_node(doc, parent, std::move(kind), name, 0, 0, 10, 10);
    EXPECT_TRUE(id.has_value());
    return id.value_or(0);
}

// Collects the results of a scan in the order found. Resuming at the found id plus one is what
// ends the loop: passing the same id again would find the same node forever.
template <class Step>
std::vector<NodeId> all_of(Step step) {
    std::vector<NodeId> out;
    for (NodeId from = 0;;) {
        auto next = step(from);
        if (!next) break;
        out.push_back(*next);
        from = *next + 1;
    }
    return out;
}

TEST(NodeScans, PagesAnnotationsAndModes) {
    Document doc = doc_new_document("D");
    const NodeId p1 = doc.pages.front();
    const NodeId p2 = doc_add_page(doc, "Two").value();
    const NodeId a = make(doc, p1, RectangleKind{});
    const NodeId b = make(doc, p2, RectangleKind{});
    // Goes straight into the node map without a parent, so this node is on no page at all.
    doc_nodes_insert(doc.nodes, 500, Shared<Node>::make(doc_node_new(500, RectangleKind{}, "Loose", 1, 1)));

    // With no page to leave out, the scan returns every node, pages included. Given p1, that page
    // and its rectangle a drop out, but the loose node stays because it isn't on p1 either.
    EXPECT_EQ(all_of([&](NodeId f) { return doc_next_node_off_page(doc, f, std::nullopt); }),
              (std::vector<NodeId>{p1, p2, a, b, 500}));
    EXPECT_EQ(all_of([&](NodeId f) { return doc_next_node_off_page(doc, f, p1); }), (std::vector<NodeId>{p2, b, 500}));

    doc_node_mut_opt(doc, b)->annotations_mut().push_back(Annotation{"x", {}, std::string("dev")});
    // An annotation without a category must not match a search for one.
    doc_node_mut_opt(doc, a)->annotations_mut().push_back(Annotation{"y", {}, std::nullopt});
    EXPECT_EQ(all_of([&](NodeId f) { return doc_next_node_with_annotation_category(doc, f, "dev"); }),
              (std::vector<NodeId>{b}));

    doc_node_mut_opt(doc, a)->var_modes_mut() = {{"c1", "m1"}};
    doc_node_mut_opt(doc, b)->var_modes_mut() = {{"c1", "m2"}};
    // This scan needs both the collection and the mode to match, so a with m1 is passed over; the
    // next one asks only whether a mode is set for c1, which holds for both.
    EXPECT_EQ(all_of([&](NodeId f) { return var_next_node_using_mode(doc, f, "c1", "m2"); }),
              (std::vector<NodeId>{b}));
    EXPECT_EQ(all_of([&](NodeId f) { return var_next_node_with_mode_for(doc, f, "c1"); }),
              (std::vector<NodeId>{a, b}));
}

TEST(NodeScans, ListedComponentsAndSwaps) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId set = make(doc, page, ComponentSetKind{});
    const NodeId variant = make(doc, set, ComponentKind{});
    const NodeId free = make(doc, page, ComponentKind{});
    const NodeId inst = make(doc, page, InstanceKind{free, {}});
    const NodeId nested_comp = make(doc, inst, ComponentKind{});
    const NodeId nested_inst = make(doc, inst, InstanceKind{variant, {}});
    // A hidden store page holding library copies.
    const NodeId store = doc_alloc_node_id(doc).value();
    // The store is added to the node map but not to doc.pages; the libraries record is what marks
    // it as the store, so that the component inside it can be left out of the list.
    doc_nodes_insert(doc.nodes, store, Shared<Node>::make(doc_page_record(store, "Store")));
    doc_libraries_make_mut(doc).store = store;
    const NodeId stored = make(doc, store, ComponentKind{});

    // The set is listed in place of its variant. The component nested in an instance and the one
    // on the store page are left out.
    EXPECT_EQ(all_of([&](NodeId f) { return lib_next_listed_component(doc, f); }), (std::vector<NodeId>{set, free}));
    (void)nested_comp;
    (void)stored;

    // The document acts as its own library, so the component that inst uses can be found in it.
    const Document& library = doc;
    std::vector<UsedAsset> used;
    // The same loop as all_of, written out because this scan returns a pair of node and asset, and
    // the next start has to come from the node.
    for (NodeId from = 0;;) {
        auto next = lib_swap_next_used_asset(doc, from, std::nullopt, library);
        if (!next) break;
        used.push_back(*next);
        from = next->node + 1;
    }
    EXPECT_EQ(used, (std::vector<UsedAsset>{{inst, free}}));  // the nested instance is skipped

    const std::map<NodeId, NodeId> replacements{{free, 77}};
    // Only free has a replacement, so inst is reported together with the new id 77. The two calls
    // below find nothing: one names the page that holds inst, the other starts just past it.
    EXPECT_EQ(lib_swap_next_instance(doc, 0, std::nullopt, replacements), (std::pair<NodeId, NodeId>{inst, 77}));
    EXPECT_EQ(lib_swap_next_instance(doc, 0, page, replacements), std::nullopt);
    EXPECT_EQ(lib_swap_next_instance(doc, inst + 1, std::nullopt, replacements), std::nullopt);
    (void)nested_inst;
}

TEST(ModuleRoutines, NodeTests) {
    Node n;
    n.bound_mut() = {{"opacity", "v1"}};
    // One bound variable from the set is enough: v1 matches although v9 is bound nowhere.
    EXPECT_TRUE(var_node_binds_any(n, {"v1", "v9"}));
    EXPECT_FALSE(var_node_binds_any(n, {"v2"}));

    n.styles_mut().grid = "g";
    EXPECT_TRUE(style_node_uses_any(n, {"g"}));
    // A text layer's style link sits in its TextData rather than in the node's own styles, so it
    // needs a node of its own here. The kind receives a copy of t, which is why the style is set
    // first.
    TextData t;
    t.characters = "hello";
    TextStyle linked;
    linked.style_id = "ts";
    t.style = linked;
    Node text;
    text.kind = t;
    EXPECT_TRUE(style_node_uses_any(text, {"ts"}));
    EXPECT_FALSE(style_node_uses_any(text, {"g"}));
}

TEST(ModuleRoutines, CommentFilters) {
    Comment c;
    c.message = Message{"ann", "hi @bob", 0, 0, {}};
    c.replies.push_back(Message{"cid", "ok", 0, 0, {}});
    struct Case {
        CommentFilterKind f;
        const char* user;
        bool want;
    };
    // The comment belongs to ann by authorship, to cid by a reply and to bob by the mention in the
    // message, so "mine" holds for all three and not for zed. In the last row read_by has not been
    // set yet.
    for (auto [f, user, want] : std::to_array<Case>({{CommentFilterKind::all, "x", true},
                                                     {CommentFilterKind::open, "x", true},
                                                     {CommentFilterKind::resolved, "x", false},
                                                     {CommentFilterKind::mine, "cid", true},
                                                     {CommentFilterKind::mine, "ann", true},
                                                     {CommentFilterKind::mine, "bob", true},
                                                     {CommentFilterKind::mine, "zed", false},
                                                     {CommentFilterKind::unread, "ann", false}}))
        EXPECT_EQ(proto_comment_filter_match(f, c, user), want) << static_cast<int>(f) << user;
    // An unset list counted as read above; an empty one means that nobody has read the comment, so
    // it is unread for anyone.
    c.read_by = std::vector<std::string>{};
    EXPECT_TRUE(proto_comment_filter_match(CommentFilterKind::unread, c, "anyone"));
    c.read_by = std::vector<std::string>{"ann"};
    EXPECT_FALSE(proto_comment_filter_match(CommentFilterKind::unread, c, "ann"));
    EXPECT_TRUE(proto_comment_filter_match(CommentFilterKind::unread, c, "cid"));
}

TEST(ModuleRoutines, ExtendedCollections) {
    const Collection base{"c1", "Base", {}, std::nullopt};
    const Collection ext{"c2", "Ext", {}, std::string("c1")};
    const Collection orphan{"c3", "Orphan", {}, std::string("gone")};
    // Three outcomes: a collection without a parent id gives nothing, a known parent comes back
    // with its collection, and an unknown one still gives its id beside an empty collection. A
    // caller can thus tell a dangling link from no link.
    EXPECT_EQ(var_extended_collection_parent(base, {base, ext}), std::nullopt);
    EXPECT_EQ(var_extended_collection_parent(ext, {base, ext})->second, base);
    EXPECT_EQ(var_extended_collection_parent(orphan, {base}), (std::pair{std::string("c3"), std::optional<Collection>{}}));

    const std::map<std::string, VariableValue> source{{"a", 1.0}, {"b", 2.0}, {"c", 3.0}};
    const std::map<std::string, VariableValue> own{{"a", 10.0}, {"b", 20.0}};
    // An own value counts only for modes in the list. For a the own 10 is ignored because a isn't
    // listed, b takes its own 20, and c is listed but has no own value, so the source's 3 stays.
    EXPECT_EQ(var_extended_values_by_mode(source, own, {"b", "c"}),
              (std::vector<std::pair<std::string, VariableValue>>{{"a", 1.0}, {"b", 20.0}, {"c", 3.0}}));
}

TEST(ModuleRoutines, LibraryListEntries) {
    // The second style's id equals the first one's name, which shows that both the lookup and the
    // selection go by name: "Red" has to find s1, not the style whose id is Red.
    const std::vector<Style> styles{Style{"s1", "Red", "", StylePaint{}, {}}, Style{"Red", "Blue", "", StylePaint{}, {}}};
    EXPECT_EQ(lib_list_style_entry("Red", styles, {"Red"}), (Json{{"id", "s1"}, {"name", "Red"}, {"selected", true}}));
    EXPECT_EQ(lib_list_style_entry("Blue", styles, {}), (Json{{"id", "Red"}, {"name", "Blue"}, {"selected", false}}));
    EXPECT_EQ(lib_list_style_entry("Green", styles, {}), std::nullopt);

    Document doc = doc_new_document("D");
    const NodeId c = make(doc, doc.pages.front(), ComponentKind{}, "Card");
    // Components are looked up and selected by node id, unlike the styles above.
    EXPECT_EQ(lib_list_component_entry(c, doc, {c}),
              (Json{{"id", Json(static_cast<std::uint64_t>(c))}, {"name", "Card"}, {"selected", true}}));
    EXPECT_EQ(lib_list_component_entry(999, doc, {}), std::nullopt);

    // The table gives each old collection its new id and a map of modes, so old/m1 becomes new/n1
    // and an unlisted collection passes through. For old/m9 the collection is known but the mode
    // isn't, and the pair stays whole instead of turning into new/m9.
    const ModeRemap remap{{"old", {"new", {{"m1", "n1"}}}}};
    EXPECT_EQ(lib_swap_remap_modes({{"old", "m1"}, {"other", "x"}}, remap),
              (std::vector<std::pair<std::string, std::string>>{{"new", "n1"}, {"other", "x"}}));
    EXPECT_EQ(lib_swap_remap_modes({{"old", "m9"}}, remap),
              (std::vector<std::pair<std::string, std::string>>{{"old", "m9"}}));
}

TEST(ModuleRoutines, ComponentProperties) {
    EXPECT_EQ(comp_prop_ref_field_name("mainComponent"), "component");
    EXPECT_EQ(comp_prop_ref_field_name("characters"), "characters");
    // A field that no property can refer to gives an empty string.
    EXPECT_EQ(comp_prop_ref_field_name("name"), "");

    const std::map<std::string, Json> defaults{{"Label", "New"}, {"Show", true}};
    const std::map<std::string, Json> previous{{"Label", "Mine"}, {"Old", 1}};
    // The defaults decide which properties exist and the previous values only fill them: Label
    // keeps "Mine", Show takes its default, and Old disappears.
    EXPECT_EQ(comp_swap_property_values(defaults, previous),
              (std::vector<std::pair<std::string, Json>>{{"Label", "Mine"}, {"Show", true}}));

    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId set = make(doc, page, ComponentSetKind{});
    const NodeId v1 = make(doc, set, ComponentKind{});
    const NodeId v2 = make(doc, set, ComponentKind{});
    // A child of the set that isn't a component, so it must not turn up among the set's targets
    // below.
    make(doc, set, RectangleKind{});
    const NodeId deep = make(doc, make(doc, v1, FrameKind{}), RectangleKind{});
    const NodeId frame = make(doc, page, FrameKind{});
    const NodeId comp = make(doc, frame, ComponentKind{});
    const NodeId in_comp = make(doc, comp, RectangleKind{});
    const NodeId loose = make(doc, page, RectangleKind{});

    // The owner is sought upwards from the layer. On the way from deep the variant v1 comes first,
    // but the set around it is the owner; in_comp has no set above it and gets its component. With
    // neither, the layer itself comes back with the kind none.
    EXPECT_EQ(comp_property_owner(doc, deep), (PropertyOwner{PropertyOwnerKind::set, set}));
    EXPECT_EQ(comp_property_owner(doc, set), (PropertyOwner{PropertyOwnerKind::set, set}));
    EXPECT_EQ(comp_property_owner(doc, in_comp), (PropertyOwner{PropertyOwnerKind::component, comp}));
    EXPECT_EQ(comp_property_owner(doc, loose), (PropertyOwner{PropertyOwnerKind::none, loose}));
    EXPECT_EQ(comp_property_targets(PropertyOwnerKind::set, set, doc), (std::vector<NodeId>{v1, v2}));
    EXPECT_EQ(comp_property_targets(PropertyOwnerKind::component, comp, doc), (std::vector<NodeId>{comp}));
    EXPECT_TRUE(comp_property_targets(PropertyOwnerKind::set, 999, doc).empty());
}

TEST(ModuleRoutines, CutLineParameters) {
    VectorNetwork net;
    net.vertices = {vtx(0, 0), vtx(100, 0)};
    net.segments = {Segment{0, 1, {}, {}}};
    // Captures net by reference, so the later changes to its vertices and segments take effect in
    // the same helper. The final 0 picks the segment.
    auto at = [&](Point a, Point b) { return vec_cut_line_params(net, a, b, 0); };
    auto hit = at({50, -10}, {50, 10});
    ASSERT_TRUE(hit);
    ASSERT_EQ(hit->second.size(), 1u);
    // The line crosses x = 50 on a straight segment from 0 to 100, which is parameter 0.5.
    EXPECT_NEAR(hit->second[0], 0.5, 1e-9);
    EXPECT_EQ(at({0, -10}, {0, 10}), std::nullopt);    // only at the segment's end
    EXPECT_EQ(at({50, -10}, {50, -5}), std::nullopt);  // ends before the curve
    // Index 1 is past the single segment and gives an empty result.
    EXPECT_EQ(vec_cut_line_params(net, {50, -10}, {50, 10}, 1), std::nullopt);
    net.segments[0].b = 2;  // end vertex index equals the vertex count
    EXPECT_EQ(at({50, -10}, {50, 10}), std::nullopt);

    // An S-curve, y(t) = 240 t (1 - t) (1 - 2t): crossed at its middle by y = 0 (the ends are ignored)
    // and twice by y = 20, in ascending order.
    net.vertices = {vtx(0, 0), vtx(100, 0)};
    // The handles are offsets from their vertices, so the control points are (0,0), (40,80),
    // (60,-80) and (100,0), which yields the formula above.
    net.segments = {Segment{0, 1, {40, 80}, {-40, -80}}};
    auto middle = at({-10, 0}, {110, 0});
    ASSERT_TRUE(middle);
    ASSERT_EQ(middle->second.size(), 1u);
    EXPECT_NEAR(middle->second[0], 0.5, 1e-9);
    auto two = at({-10, 20}, {110, 20});
    ASSERT_TRUE(two);
    ASSERT_EQ(two->second.size(), 2u);
    EXPECT_LT(two->second[0], two->second[1]);
    // The curve is above zero only before its middle and peaks at about 23.1, so the line y = 20
    // meets it twice, both times below 0.5.
    EXPECT_LT(two->second[1], 0.5);
}

TEST(ModuleRoutines, Texts) {
    // The first number is the layer being exported, the second the one that lies too deep.
    EXPECT_EQ(svg_export_error_text(SvgDepthFailure{4, 9}),
              "cannot export layer 4: layer 9 exceeds the maximum export depth of 256; select an inner layer or "
              "reduce nesting");
    EXPECT_EQ(svg_export_error_text(std::nullopt), "nothing to export");
    EXPECT_EQ(dev_inspect_row_text("Solid", "#FF0000"), "#FF0000");
    // Only the exact label "Solid" is left out of the row; the lower-case form and other kinds
    // stay in front of the value.
    EXPECT_EQ(dev_inspect_row_text("solid", "#FF0000"), "solid #FF0000");
    EXPECT_EQ(dev_inspect_row_text("Linear", "a, b"), "Linear a, b");
}

}  // namespace
}  // namespace zelto
