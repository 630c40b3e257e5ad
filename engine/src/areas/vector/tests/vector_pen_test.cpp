/*
 * Exercises the pen and session side of vector editing against a small in-memory document. The
 * tests with an engine share one fixture: an open three-vertex path whose edit session starts with
 * nothing selected. Pen calls take the active tab, change the session stored in it, and return
 * either a handled marker or a description of the edit to make. The remaining tests call the
 * session, box and hatching helpers directly on hand-built values.
 */
#include "zelto/engine/engine.hpp"
#include "zelto/engine/vector/session_edit.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {
namespace {

// The layer sits at (100, 100), so vertices 0, 1 and 2 lie at page points (100, 100), (110, 100)
// and (110, 110). Tests that pass page coordinates rely on that offset, which keeps layer space
// and page space distinguishable.
Engine vector_engine() {
    Document doc = doc_new_document("t");
    VectorKind vk;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}}) {
        Vertex v;
        v.x = x;
        v.y = y;
        vk.network.vertices.push_back(v);
    }
    // Two segments over three vertices, 0-1 and 1-2, leave the path open with ends at 0 and 2.
    for (std::uint64_t i = 0; i < 2; ++i) {
        Segment s;
        s.a = i;
        s.b = i + 1;
        vk.network.segments.push_back(s);
    }
    Node n = doc_node_new(5, vk, "v", 10, 10);
    n.transform = Affine::translate(100, 100);
    (void)doc_insert_node(doc, std::move(n), doc.pages.at(0));
    Engine e = engine_new_with_document(std::move(doc));
    // The session must name node 5, the id given to the layer above.
    e.active_tab()->vector_edit = vec_session_new(std::nullopt, {5, {}, {}});
    return e;
}

TEST(VectorPen, SessionNewKeepsToolAndCopiesSelection) {
    VectorEditSession prev;
    prev.tool = 3;
    prev.region_hover = 1;
    prev.anchor = 1;
    // The tool carries over from the previous session, while the anchor and hovered region are
    // dropped because they belong to the old node's geometry.
    VectorEditSession s = vec_session_new(prev, {9, {1, 2}, {0}});
    EXPECT_EQ(s.tool, 3);
    EXPECT_EQ(s.node, 9u);
    EXPECT_FALSE(s.anchor || s.region_hover);
    EXPECT_EQ(s.selected_vertices, (std::vector<std::uint64_t>{1, 2}));
    auto sel = vec_session_selection(s);
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(sel[0].selected_segments, (std::vector<std::uint64_t>{0}));
}

TEST(VectorPen, SetAnchor) {
    // A null tab is reported as an error value, so callers may pass the active tab unchecked.
    EXPECT_EQ(vec_pen_set_anchor(nullptr, false, 1, std::nullopt).error().kind, CmdError::Kind::NoDocument);
    Engine e = vector_engine();
    auto rev = e.active_tab()->revision;
    // Preselecting a segment shows that setting an anchor replaces the whole selection with the
    // anchor vertex.
    e.active_tab()->vector_edit->selected_segments = {1};
    ASSERT_TRUE(vec_pen_set_anchor(e.active_tab(), false, 2, std::nullopt));
    const auto& s = *e.active_tab()->vector_edit;
    EXPECT_EQ(vec_session_pen(s), (PenAnchor{2, std::nullopt}));
    EXPECT_EQ(s.selected_vertices, (std::vector<std::uint64_t>{2}));
    EXPECT_TRUE(s.selected_segments.empty());
    // With the flag true the same call clears the anchor, and it still counts as a revision of its
    // own.
    ASSERT_TRUE(vec_pen_set_anchor(e.active_tab(), true, 2, std::nullopt));
    EXPECT_FALSE(e.active_tab()->vector_edit->anchor);
    EXPECT_EQ(e.active_tab()->revision, rev + 2);
}

TEST(VectorPen, Clicks) {
    Engine e = vector_engine();
    // No open end: clicking a vertex starts there.
    EXPECT_TRUE(std::holds_alternative<PenHandled>(vec_pen_click(e.active_tab(), std::nullopt, PenTargetVertex{1}, 0, 0, false)));
    EXPECT_EQ(vec_session_pen(*e.active_tab()->vector_edit), (PenAnchor{1, std::nullopt}));
    // Every later click receives this same open end, vertex 1, so the expected results all start
    // from page point (110, 100).
    auto pen = vec_session_pen(*e.active_tab()->vector_edit);
    EXPECT_EQ(std::get<PenConnect>(vec_pen_click(e.active_tab(), pen, PenTargetVertex{2}, 0, 0, false)), (PenConnect{1, 2}));
    auto split = std::get<PenSplitSegment>(vec_pen_click(e.active_tab(), pen, PenTargetSegment{0, 0.25}, 0, 0, false));
    EXPECT_EQ(split.segment, 0u);
    EXPECT_EQ(split.t, 0.25);
    // Shift: 10 right and 1 up of the open end (page 110, 100) snaps onto its horizontal.
    auto add = std::get<PenAddPoint>(vec_pen_click(e.active_tab(), pen, PenTargetNone{}, 120, 99, true));
    EXPECT_NEAR(add.x, 110 + std::sqrt(101.0), 1e-9);
    EXPECT_NEAR(add.y, 100, 1e-9);
    EXPECT_EQ(add.open_end, 1u);
    // Clicking the open end ends the path instead of connecting it to itself; the mode and the
    // selection stay.
    EXPECT_TRUE(std::holds_alternative<PenHandled>(vec_pen_click(e.active_tab(), pen, PenTargetVertex{1}, 0, 0, false)));
    ASSERT_TRUE(e.active_tab()->vector_edit);
    EXPECT_FALSE(e.active_tab()->vector_edit->anchor);
    EXPECT_EQ(e.active_tab()->vector_edit->selected_vertices, (std::vector<std::uint64_t>{1}));
}

// Escape peels off one layer per call: the first drops the anchor and its handle, the second
// closes the session. Each successful step adds one to the revision, and a third call fails
// because no session is left.
TEST(VectorPen, EscapeEndsAnOpenPathFirstThenTheMode) {
    Engine e = vector_engine();
    auto& tab = *e.active_tab();
    tab.vector_edit->selected_vertices = {2};
    tab.vector_edit->anchor = 2;
    tab.vector_edit->anchor_handle = std::pair{1.0, 0.0};
    const auto rev = tab.revision;
    ASSERT_TRUE(vec_edit_escape(e, tab));
    ASSERT_TRUE(tab.vector_edit);
    EXPECT_FALSE(tab.vector_edit->anchor);
    EXPECT_FALSE(tab.vector_edit->anchor_handle);
    EXPECT_EQ(tab.vector_edit->selected_vertices, (std::vector<std::uint64_t>{2}));  // untouched
    ASSERT_TRUE(vec_edit_escape(e, tab));
    EXPECT_FALSE(tab.vector_edit);
    EXPECT_EQ(tab.revision, rev + 2);
    const auto outside = vec_edit_escape(e, tab);
    ASSERT_FALSE(outside);
    EXPECT_EQ(cmd_error_fmt(outside.error()), "command `vector` is not available right now: not in vector edit mode");
}

TEST(VectorPen, ScaleTransformAndCorners) {
    VecBox box{Affine::translate(10, 20), 100, 0};
    // The drag goes from (0, 0) to (200, 50) in a box 100 wide and 0 high. Horizontally the factor
    // is 200 / 100 = 2; vertically there is no height to divide by, so that axis keeps factor 1.
    Affine t = vec_scale_transform(box, {0, 0}, {200, 50});
    // Page x 60 is 50 inside the box, doubles to 100, and lands at page x 110.
    Point p = t.apply({10 + 50, 20});
    EXPECT_NEAR(p.x, 10 + 100, 1e-9);  // doubled horizontally
    EXPECT_NEAR(t.apply({60, 70}).y, 70, 1e-9);  // zero height: vertical unchanged
    // Corners run around the box from its origin, so index 2 is the opposite corner (1 + 3, 2 + 4)
    // and index 3 is (1, 6).
    auto c = vec_box_corners({Affine::translate(1, 2), 3, 4});
    EXPECT_EQ(c[2], (Point{4, 6}));
    EXPECT_EQ(c[3], (Point{1, 6}));
    // A box transform that flattens x has no inverse, so the result falls back to identity.
    EXPECT_EQ(vec_scale_transform({Affine::scale(0, 1), 1, 1}, {0, 0}, {2, 2}), Affine::identity());
}

TEST(VectorPen, HatchedRegionsLeaveTheHoveredOneOutDuringADrag) {
    VectorEditSession s;
    // The regions are unsorted, and the hovered one is also selected: the result comes out
    // ascending with 1 listed once.
    s.regions = {4, 1};
    s.region_hover = 1;
    EXPECT_EQ(vec_hatched_regions(s, false), (std::vector<std::uint64_t>{1, 4}));
    s.region_hover = 7;
    EXPECT_EQ(vec_hatched_regions(s, true), (std::vector<std::uint64_t>{1, 4}));
    EXPECT_EQ(vec_hatched_regions(s, false), (std::vector<std::uint64_t>{1, 4, 7}));
}

}  // namespace
}  // namespace zelto
