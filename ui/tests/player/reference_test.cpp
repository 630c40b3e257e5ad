/*
 * Checks where the reference point of a selection lies: a point given outright wins, otherwise it
 * is picked from the selection's box by a column and a row.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/player/playback.hpp"

namespace zelto::shell {
namespace {

TEST(PlaybackReference, PointOnTheSelectionBox) {
    Document doc = new_empty_document("Ref");
    auto made = doc_create_node(doc, doc.pages.front(), RectangleKind{}, "R", 0, 0, 200, 80);
    if (!made) throw std::runtime_error(made.error().message());
    const NodeId r = *made;
    (*doc_node_mut(doc, r))->transform = Affine::translate(100, 50);
    EXPECT_EQ(ui_reference_point(std::pair{1.0, 2.0}, doc, {r}, 0, 0), (std::pair{1.0, 2.0}));
    // The box starts at (100, 50) and measures 200 by 80, so column 1 and row 1 give 100 + 100 and
    // 50 + 40.
    EXPECT_EQ(ui_reference_point(std::nullopt, doc, {r}, 1, 1), (std::pair{200.0, 90.0}));
    EXPECT_EQ(ui_reference_point(std::nullopt, doc, {r}, 5, 0), (std::pair{300.0, 50.0}));  // 5 counts as 2
    EXPECT_EQ(ui_reference_point(std::nullopt, doc, {r}, 0, 2), (std::pair{100.0, 130.0}));
    EXPECT_FALSE(ui_reference_point(std::nullopt, doc, {}, 1, 1));
}

}  // namespace
}  // namespace zelto::shell
