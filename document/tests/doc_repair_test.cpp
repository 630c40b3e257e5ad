#include "zelto/document/doc_repair.hpp"

#include <gtest/gtest.h>

#include "doc_tree_fixture.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {
namespace {

using namespace testing;

using Texts = std::vector<std::string>;

TEST(DocRepair, SoundDocumentHasNoProblems) {
    Document doc = doc_new_document("d");
    NodeId f = add_frame(doc, first_page(doc), 10);
    add(doc, f, make_node(11, RectangleKind{}));
    (void)doc_library_store_page(doc);
    EXPECT_EQ(doc_validate(doc), Texts{});
    Document before = doc;
    doc_normalize(doc);
    EXPECT_EQ(doc_diff_node_ids(doc, before.nodes, 0), Ids{});
    EXPECT_EQ(doc.pages, before.pages);
}

TEST(DocRepair, KeysChildrenAndParents) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId f = add_frame(doc, p, 10);
    add(doc, f, make_node(11, RectangleKind{}));
    Node wrong = make_node(7, RectangleKind{});
    wrong.parent = f;
    put_raw(doc, wrong);
    doc.nodes.insert(5, doc.nodes.find(7) ? *doc.nodes.find(7) : NodeRef());
    doc.nodes.erase(7);
    {
        Node& fw = **doc_node_mut(doc, f);
        fw.children = {11, 5, 11, 99};
    }
    EXPECT_EQ(doc_validate(doc), (Texts{
                                     "node key 5 has id 7",
                                     "child 11 listed twice in 10",
                                     "child 99 of 10 missing",
                                 }));
    doc_normalize(doc);
    EXPECT_EQ(doc_node(doc, 5)->id, 5u);
    EXPECT_EQ(doc_node(doc, f)->children, (Ids{11, 5}));
    EXPECT_EQ(doc_validate(doc), Texts{});
}

TEST(DocRepair, DetachedCyclesAndPages) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId f = add_frame(doc, p, 10);
    // A node whose parent does not list it, with a child of its own.
    Node lost = make_node(20, FrameKind{});
    lost.parent = f;
    lost.children = {21};
    Node lost_child = make_node(21, RectangleKind{});
    lost_child.parent = 20;
    put_raw(doc, lost);
    put_raw(doc, lost_child);
    // Two records that list each other.
    Node a = make_node(30, GroupKind{});
    Node b = make_node(31, GroupKind{});
    a.parent = 31;
    a.children = {31};
    b.parent = 30;
    b.children = {30};
    put_raw(doc, a);
    put_raw(doc, b);
    // A page missing from the list, a listed non-page.
    put_raw(doc, make_node(40, PageKind{}));
    doc.pages.push_back(f);

    Texts problems = doc_validate(doc);
    auto has = [&](const std::string& t) { return std::find(problems.begin(), problems.end(), t) != problems.end(); };
    EXPECT_TRUE(has("20 not listed in parent 10"));
    EXPECT_TRUE(has("page list mismatch for 10"));
    EXPECT_TRUE(has("page list mismatch for 40"));
    EXPECT_TRUE(has("30 is not under a page (cycle or detached)"));
    EXPECT_TRUE(has("31 is not under a page (cycle or detached)"));
    EXPECT_TRUE(has("21 is not under a page (cycle or detached)"));

    doc_normalize(doc);
    for (NodeId gone : {20, 21, 30, 31}) EXPECT_FALSE(doc.nodes.contains(gone)) << gone;
    EXPECT_EQ(doc.pages, (Ids{p, 40}));
    EXPECT_EQ(doc_validate(doc), Texts{});
}

TEST(DocRepair, EmptyDocumentGetsAPage) {
    Document doc;
    Node orphan = make_node(9, FrameKind{});
    put_raw(doc, orphan);
    doc.next_id = 3;
    doc.current_page = 77;
    doc_normalize(doc);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc_node(doc, doc.pages[0])->name, "Page 1");
    EXPECT_EQ(doc.current_page, doc.pages[0]);
    EXPECT_FALSE(doc.nodes.contains(9));
    EXPECT_GT(doc.next_id, doc.pages[0]);
}

TEST(DocRepair, StorePageSnapshotsAndCounter) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId store = *doc_library_store_page(doc);
    NodeId f = add_frame(doc, p, 10);
    (*doc_node_mut(doc, f))->dev_status = DevStatus::readyForDev;
    DevSnapshot ds;
    ds.nodes.push_back(Shared<Node>(*doc_node(doc, f)));
    doc.dev_snapshots.mut()[f] = Shared<DevSnapshot>(std::move(ds));
    doc.next_id = 2;
    doc_normalize(doc);
    EXPECT_TRUE(doc.dev_snapshots->empty()) << "dev_changed is false";
    EXPECT_EQ(doc.pages, Ids{p}) << "the store page is never listed";
    EXPECT_EQ(doc.libraries->store, store);
    EXPECT_EQ(doc.next_id, 11u);

    (*doc_node_mut(doc, store))->kind = FrameKind{};
    (*doc_node_mut(doc, store))->parent = p;
    (*doc_node_mut(doc, p))->children.push_back(store);
    doc_normalize(doc);
    EXPECT_FALSE(doc.libraries->store.has_value());
}

TEST(DocRepair, DeepChainsDoNotOverflowTheStack) {
    Document doc = doc_new_document("d");
    NodeId parent = first_page(doc);
    for (NodeId id = 100; id < 100 + 200'000; ++id) {
        Node n = make_node(id, FrameKind{});
        n.parent = parent;
        put_raw(doc, n);
        (*doc_node_mut(doc, parent))->children.push_back(id);
        parent = id;
    }
    EXPECT_EQ(doc_validate(doc), Texts{});
    doc_normalize(doc);
    EXPECT_EQ(doc.nodes.size(), 200'001u);
}

}  // namespace
}  // namespace zelto
