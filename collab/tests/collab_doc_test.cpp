// A document taken into the store: every page and child gets its position key, loose layers "a0",
// and the editor's run-time state is left behind.
#include <gtest/gtest.h>

#include <array>

#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/collab_error.hpp"

namespace zelto {
namespace {

// A node without a key reads as "(none)", so a missing key shows up as a readable mismatch instead
// of a null dereference.
std::string key_of(const CollabDoc& d, NodeId id) {
    const auto* k = d.positions.find(id);
    return k ? *k : "(none)";
}

TEST(CollabDoc, EveryListAndLooseLayerGetsKeys) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.at(0);
    auto second = doc_add_page(doc, "Second");
    ASSERT_TRUE(second);
    // The frame stays a local value until the loop has filled its child list, because it is moved
    // into the node table afterwards. Each link is written by hand on both sides: the child's
    // parent and the frame's list.
    Node frame = doc_node_new(100, FrameKind{}, "F", 10, 10);
    frame.parent = page;
    // Twelve children carry the keys past the digits: index 9 (id 110) gets "a9", index 10 (id
    // 111) gets "aA" and index 11 (id 112) gets "aB".
    for (NodeId c = 101; c <= 112; ++c) {
        Node child = doc_node_new(c, RectangleKind{}, "R", 1, 1);
        child.parent = 100;
        frame.children.push_back(c);
        doc_nodes_insert(doc.nodes, c, NodeRef::make(std::move(child)));
    }
    doc_nodes_insert(doc.nodes, 100, NodeRef::make(std::move(frame)));
    // The page record is edited as a copy and put back under the same id, which makes the frame a
    // listed child of the page.
    Node page_record = *doc_node(doc, page);
    page_record.children = {100};
    doc_nodes_insert(doc.nodes, page, NodeRef::make(std::move(page_record)));
    // A layer no list names, and a page left out of the page list.
    doc_nodes_insert(doc.nodes, 200, NodeRef::make(doc_node_new(200, RectangleKind{}, "Loose", 1, 1)));
    doc_nodes_insert(doc.nodes, 300, NodeRef::make(doc_node_new(300, PageKind{}, "Hidden", 0, 0)));
    // Marks a change so that there is run-time state to leave behind. Without the assertion on the
    // next line, the later check for an empty set could pass on a document that had nothing to
    // drop.
    doc_mark_changed(doc, 100);
    ASSERT_FALSE(doc.changed.ids().empty());

    const CollabDoc d = collab_doc_from_document(std::move(doc));
    EXPECT_EQ(key_of(d, page), "a0");
    EXPECT_EQ(key_of(d, *second), "a1");
    EXPECT_EQ(key_of(d, 100), "a0");
    EXPECT_EQ(key_of(d, 101), "a0");
    EXPECT_EQ(key_of(d, 110), "a9");
    EXPECT_EQ(key_of(d, 111), "aA");
    EXPECT_EQ(key_of(d, 112), "aB");
    EXPECT_EQ(key_of(d, 200), "a0");
    EXPECT_EQ(key_of(d, 300), "a0");
    EXPECT_TRUE(d.doc.changed.ids().empty());
    // Two listed pages, the frame, its twelve children, and the loose layer 200 with the unlisted
    // page 300: 17 keys in all.
    EXPECT_EQ(d.positions.size(), 2u + 1u + 12u + 2u);
    // A copy shares the keys until one side changes them.
    CollabDoc copy = d;
    EXPECT_TRUE(copy.positions.same_tree(d.positions));
    // The new key goes into the copy only, so the original must still answer "a0" for the same id.
    copy.positions.insert(101, "Zz");
    EXPECT_EQ(key_of(d, 101), "a0");
}

TEST(CollabDoc, ErrorTexts) {
    struct Case {
        CollabError e;
        const char* text;
    };
    // The id 4294967297 is 2^32 + 1, so a text made from an id cut to 32 bits would read 1 and
    // fail here.
    for (const auto& [e, text] : std::to_array<Case>({
             {CollabNoSuchNode{4294967297}, "no such node 4294967297"},
             {CollabMessage{"an entry's id must match the entry it is put at"}, "an entry's id must match the entry it is put at"},
             {CollabEncode{"bad"}, "can't encode: bad"},
             {CollabDecode{"bad"}, "can't decode: bad"},
             {CollabProtocol{"bad"}, "protocol error: bad"},
             {collab_error_of(PositionKeyOutOfOrder{}), "position keys out of order"},
             {collab_error_of(PositionKeyInvalid{"a00"}), "invalid position key a00"},
         }))
        EXPECT_EQ(collab_error_text(e), text);
}

}  // namespace
}  // namespace zelto
