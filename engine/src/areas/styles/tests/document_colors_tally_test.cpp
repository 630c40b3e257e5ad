// Page colours followed from version to version count what a walk of each version counts: recolours,
// new layers, a frame moved to another page and back, a frame deleted with its layers, a hidden paint.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine_test_support.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/styles/document_colors.hpp"

namespace zelto {
namespace {

// Carries one tally through a chain of document versions and compares it after each edit with
// style_document_colors run from the same start node. The tally is filled once by a full recount
// and after that only updated, so an error in an early step can show up in later ones. Each edit
// works on a copy that then becomes the base of the next step. The comparison covers key, count
// and order, but not the exact colour kept beside a key.
std::vector<std::pair<std::array<std::uint8_t, 4>, std::uint64_t>> keys_counts(const std::vector<CountedColor>& v) {
    std::vector<std::pair<std::array<std::uint8_t, 4>, std::uint64_t>> out;
    for (const CountedColor& c : v) out.emplace_back(c.key, c.count);
    return out;
}

Paint solid(float r, float g, float b) { return doc_solid_paint({r, g, b, 1}); }

TEST(DocumentColorTally, FollowsEditsAsAWalkCountsThem) {
    Document doc = new_empty_document("Tally");
    const NodeId page = doc.pages.front();
    Node second_page = doc_node_new(*doc_alloc_node_id(doc), PageKind{}, "Page 2", 0, 0);
    const NodeId other = doc_insert_page(doc, std::move(second_page)).value();
    const NodeId frame = *doc_create_node(doc, page, FrameKind{}, "Frame", 0, 0, 100, 100);
    std::vector<NodeId> rects;
    // Even indices get (0, 0, 0.5) and odd ones (1, 0, 0.5), so six rectangles give two keys with
    // a count of three each.
    for (int i = 0; i < 6; ++i) {
        rects.push_back(test::add_rect(doc, 0, 0, 10, 10, i < 4 ? frame : 0));
        doc_node_mut(doc, rects.back()).value()->set_fills({solid(i % 2 ? 1.0f : 0.0f, 0, 0.5f)});
    }
    doc_node_mut(doc, frame).value()->set_strokes({solid(0, 1, 0)});

    DocumentColorTally tally;
    // This is the baseline for the update calls below; without it the first update would have no
    // earlier version to differ from.
    tally.recount(doc.nodes, page);
    ASSERT_EQ(keys_counts(tally.sorted()), keys_counts(style_document_colors(doc.nodes, page)));

    struct Step {
        const char* what;
        std::function<void(Document&)> edit;
        NodeId start;
    };
    // The order matters: "and back" undoes the move before it, and the frame is deleted only after
    // the steps that need it. The last step edits nothing and changes just the start node.
    const Step steps[] = {
        {"recolour", [&](Document& d) { doc_node_mut(d, rects[0]).value()->set_fills({solid(0, 0, 1)}); }, page},
        {"add a layer", [&](Document& d) {
             const NodeId r = test::add_rect(d, 0, 0, 5, 5, frame);
             doc_node_mut(d, r).value()->set_fills({solid(0, 0, 1), solid(1, 1, 0)});
         }, page},
        {"move the frame to the other page", [&](Document& d) { ASSERT_TRUE(doc_move_node(d, frame, other)); }, page},
        {"and back", [&](Document& d) { ASSERT_TRUE(doc_move_node(d, frame, page)); }, page},
        {"hide a paint", [&](Document& d) {
             Node& n = *doc_node_mut(d, rects[5]).value();
             std::vector<Paint> fills = n.fills();
             fills[0].visible = false;
             n.set_fills(std::move(fills));
         }, page},
        {"delete the frame", [&](Document& d) { ASSERT_TRUE(doc_remove_node(d, frame)); }, page},
        {"count the other page", [](Document&) {}, other},
    };
    for (const Step& s : steps) {
        Document next = doc;  // shares every node the edit leaves alone
        s.edit(next);
        tally.update(next.nodes, s.start);
        EXPECT_EQ(keys_counts(tally.sorted()), keys_counts(style_document_colors(next.nodes, s.start))) << s.what;
        // The edited version has to become the base, or the tally would be one version ahead of
        // the next copy.
        doc = std::move(next);
    }
}

}  // namespace
}  // namespace zelto
