// The node scans: the next layer off a page, with an annotation category, using a mode, listed as a
// component or a swap.
#include <gtest/gtest.h>

#include "routine_layers.hpp"
#include "zelto/document/tree_edit.hpp"
#include "shared/node_scans.hpp"

namespace zelto {
namespace {

using test::make;

// Collects what a resumable scan finds. `step(from)` has to return the first match at or after
// `from`: restarting one past the last hit moves the loop forward, and a step that returned a
// smaller id could keep it from ending.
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
    // Put straight into the node table, node 500 hangs under no page. It is therefore off p1 as
    // well and appears in both lists below.
    doc_nodes_insert(doc.nodes, 500, Shared<Node>::make(doc_node_new(500, RectangleKind{}, "Loose", 1, 1)));

    EXPECT_EQ(all_of([&](NodeId f) { return doc_next_node_off_page(doc, f, std::nullopt); }),
              (std::vector<NodeId>{p1, p2, a, b, 500}));
    EXPECT_EQ(all_of([&](NodeId f) { return doc_next_node_off_page(doc, f, p1); }), (std::vector<NodeId>{p2, b, 500}));

    doc_node_mut_opt(doc, b)->annotations_mut().push_back(Annotation{"x", {}, std::string("dev")});
    doc_node_mut_opt(doc, a)->annotations_mut().push_back(Annotation{"y", {}, std::nullopt});
    // The annotation on `a` has no category and so doesn't match.
    EXPECT_EQ(all_of([&](NodeId f) { return doc_next_node_with_annotation_category(doc, f, "dev"); }),
              (std::vector<NodeId>{b}));

    doc_node_mut_opt(doc, a)->var_modes_mut() = {{"c1", "m1"}};
    doc_node_mut_opt(doc, b)->var_modes_mut() = {{"c1", "m2"}};
    EXPECT_EQ(all_of([&](NodeId f) { return var_next_node_using_mode(doc, f, "c1", "m2"); }),
              (std::vector<NodeId>{b}));
    // A mode of the collection is enough here, whichever it is, so `a` with m1 is found beside `b`
    // with m2.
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
    // The store gets a page record in the node table but isn't added to `doc.pages`; the
    // libraries' `store` field is what points to it.
    doc_nodes_insert(doc.nodes, store, Shared<Node>::make(doc_page_record(store, "Store")));
    doc_libraries_make_mut(doc).store = store;
    const NodeId stored = make(doc, store, ComponentKind{});

    // `variant` is covered by its set, `nested_comp` sits inside an instance and `stored` lies on
    // the store page, so none of them is listed.
    EXPECT_EQ(all_of([&](NodeId f) { return lib_next_listed_component(doc, f); }), (std::vector<NodeId>{set, free}));
    (void)nested_comp;
    (void)stored;

    const Document& library = doc;
    std::vector<UsedAsset> used;
    for (NodeId from = 0;;) {
        auto next = lib_swap_next_used_asset(doc, from, std::nullopt, library);
        if (!next) break;
        used.push_back(*next);
        // The scan resumes after the instance, not after the asset it uses.
        from = next->node + 1;
    }
    EXPECT_EQ(used, (std::vector<UsedAsset>{{inst, free}}));  // the nested instance is skipped

    const std::map<NodeId, NodeId> replacements{{free, 77}};
    // The second id comes from the map: `inst` uses `free`, which is replaced by 77, and no node
    // 77 has been made in the document.
    EXPECT_EQ(lib_swap_next_instance(doc, 0, std::nullopt, replacements), (std::pair<NodeId, NodeId>{inst, 77}));
    // The page given here is left out of the scan, and `inst` is on it.
    EXPECT_EQ(lib_swap_next_instance(doc, 0, page, replacements), std::nullopt);
    EXPECT_EQ(lib_swap_next_instance(doc, inst + 1, std::nullopt, replacements), std::nullopt);
    (void)nested_inst;
}

}  // namespace
}  // namespace zelto
