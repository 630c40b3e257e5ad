/*
 * Checks the rules behind the handles around a selection: the box a dragged handle yields, the
 * cursor angle, whether a lock reaches a node from its ancestors, and when corner radius handles
 * are offered. The geometry tests pass literal sizes and corners, and the lock test flips flags on
 * a small nested document between lookups. The last test needs a whole engine, because its answer
 * depends on the running drag, the chosen tool, the editing sessions and the current tab.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tools/selection_handles.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

using Box = std::array<double, 4>;

TEST(SelectionHandles, ResizeByHandle) {
    constexpr auto C = HandleKind::Corner, E = HandleKind::Edge, R = HandleKind::RotateZone;
    struct Case {
        HandleKind kind;
        std::uint8_t index;
        double px, py;
        bool proportional, centre;
        Box want;
    };
    // Rows start from a 100 by 50 box and expect left, top, right, bottom. Corners count clockwise
    // from the top left and edges from the top; an edge ignores one coordinate, hence the 999
    // values. With centre set, the opposite side mirrors the move: x 150 adds 50 on the right, so
    // the left goes to -50. Proportional 150,60 compares 1.5 with 1.2 and gets height 75; edge 1
    // at x 200 doubles the height around y 25, giving -25 to 75.
    const Case cases[] = {
        // plain rule, every handle
        {C, 0, 10, 5, false, false, {10, 5, 100, 50}},
        {C, 1, 90, 5, false, false, {0, 5, 90, 50}},
        {C, 2, 150, 60, false, false, {0, 0, 150, 60}},
        {C, 3, 10, 70, false, false, {10, 0, 100, 70}},
        {E, 0, 999, 5, false, false, {0, 5, 100, 50}},
        {E, 1, 120, 999, false, false, {0, 0, 120, 50}},
        {E, 2, 999, 60, false, false, {0, 0, 100, 60}},
        {E, 3, -10, 999, false, false, {-10, 0, 100, 50}},
        {C, 2, 150, 60, false, true, {-50, -10, 150, 60}},
        {E, 3, 10, 0, false, true, {10, 0, 90, 50}},
        // proportional: the larger scale of a corner wins; edges take their own axis
        {C, 2, 150, 60, true, false, {0, 0, 150, 75}},
        {C, 2, 150, 60, true, true, {-50, -25, 150, 75}},
        {C, 0, -50, 40, true, false, {-50, -25, 100, 50}},  // sx 1.5 beats sy 0.2
        {E, 1, 200, 0, true, false, {0, -25, 200, 75}},
        {E, 2, 0, 25, true, false, {25, 0, 75, 25}},
        // crossing the opposite side gives a reversed box and a negative scale
        {C, 2, -100, 10, true, false, {0, 0, -100, -50}},
        // other kinds and indexes change nothing
        {R, 0, 5, 5, true, false, {0, 0, 100, 50}},
        {C, 7, 5, 5, false, false, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        Box got = tool_resize_box_by_handle(c.kind, c.index, c.px, c.py, 100, 50, c.proportional, c.centre);
        // The casts print numbers; a std::uint8_t streamed directly would appear as a character.
        EXPECT_EQ(got, c.want) << int(c.kind) << " " << int(c.index) << " " << c.px << "," << c.py;
    }
    // A line (height 0) never resizes proportionally.
    EXPECT_EQ(tool_resize_box_by_handle(C, 2, 150, 0, 100, 0, true, false), (Box{0, 0, 150, 0}));
}

TEST(SelectionHandles, CursorAngles) {
    const std::array<Point, 4> axis{Point{0, 0}, Point{100, 0}, Point{100, 50}, Point{0, 50}};
    // The resize angles match the direction from handle to centre (50,25) with y downwards:
    // atan(25/50) is 26.565 degrees, the top edge gives 90 and the right edge 180.
    Cursor c0 = tool_handle_cursor_angle(axis, HandleKind::Corner, 0);
    EXPECT_EQ(c0.kind, CursorKind::resize);
    EXPECT_NEAR(c0.angle, 26.565, 1e-3);
    Cursor e0 = tool_handle_cursor_angle(axis, HandleKind::Edge, 0);
    EXPECT_EQ(e0.kind, CursorKind::resize);
    EXPECT_DOUBLE_EQ(e0.angle, 90);
    EXPECT_DOUBLE_EQ(tool_handle_cursor_angle(axis, HandleKind::Edge, 1).angle, 180);
    // The rotate angle matches the outward direction instead: from the centre, 50 right and 25 up
    // gives -26.565.
    Cursor r = tool_handle_cursor_angle(axis, HandleKind::RotateZone, 1);
    EXPECT_EQ(r.kind, CursorKind::rotate);
    EXPECT_NEAR(r.angle, -26.565, 1e-3);
}

TEST(SelectionHandles, LockedInDepth) {
    Document doc = new_empty_document("locks");
    const NodeId page = doc.pages.front();
    const NodeId outer = *doc_create_node(doc, page, FrameKind{}, "Outer", 0, 0, 100, 100);
    const NodeId inner = *doc_create_node(doc, outer, FrameKind{}, "Inner", 0, 0, 50, 50);
    const NodeId leaf = *doc_create_node(doc, inner, RectangleKind{}, "Leaf", 0, 0, 10, 10);
    EXPECT_FALSE(tool_node_locked_deep(doc, leaf));
    doc_node_mut_opt(doc, outer)->locked = true;
    EXPECT_TRUE(tool_node_locked_deep(doc, leaf));  // grandparent
    EXPECT_TRUE(tool_node_locked_deep(doc, outer));
    doc_node_mut_opt(doc, outer)->locked = false;
    doc_node_mut_opt(doc, leaf)->locked = true;
    EXPECT_TRUE(tool_node_locked_deep(doc, leaf));
    // A lock works downwards: the locked leaf leaves its parent unlocked.
    EXPECT_FALSE(tool_node_locked_deep(doc, inner));
    // An id that is not in the document reads as unlocked.
    EXPECT_FALSE(tool_node_locked_deep(doc, 999999));
}

TEST(SelectionHandles, ExtraHandlesAreGated) {
    Document doc = new_empty_document("gate");
    const NodeId rect = *doc_create_node(doc, doc.pages.front(), RectangleKind{}, "R", 0, 0, 200, 100);
    Engine e = engine_new_with_document(std::move(doc));
    DocTab& tab = *e.active_tab();
    tab.selection = {rect};
    tab.viewport.zoom = 1;
    // Baseline: handles are offered here, so an empty result below comes from the change that row
    // makes.
    EXPECT_FALSE(tool_visible_corner_radius_handles(e, tab.id).empty());
    struct Case {
        const char* what;
        void (*set)(Engine&);
        bool offered;
    };
    // Dragging a shape or arc handle must not hide the handles, while another drag, the scale tool
    // or an editing session does.
    const Case cases[] = {
        {"own drag", [](Engine& x) { engine_tools(x).drag = drag::ShapeHandle{}; }, true},
        {"arc drag", [](Engine& x) { engine_tools(x).drag = drag::ArcHandle{}; }, true},
        {"other drag", [](Engine& x) { engine_tools(x).drag = drag::Marquee{}; }, false},
        {"scale tool", [](Engine& x) { engine_tools(x).active = tool_kind::Scale; }, false},
        {"text editing", [](Engine& x) { x.active_tab()->text_edit = TextEditState{}; }, false},
        {"vector editing", [](Engine& x) { x.active_tab()->vector_edit = VectorEditSession{}; }, false},
        {"no tab", [](Engine& x) { engine_show_tab(x, 3); }, false},
    };
    for (const Case& c : cases) {
        // A fresh engine per row keeps one row's state out of the next. It starts from the same
        // document content, so the id in rect still fits.
        Engine x = engine_new_with_document(*tab.document);
        x.active_tab()->selection = {rect};
        x.active_tab()->viewport.zoom = 1;
        c.set(x);
        // The last row is about having no current tab, hence the fallback to id 0 and the null
        // check below.
        EXPECT_EQ(!tool_visible_corner_radius_handles(x, engine_current_tab_id(x).value_or(0)).empty(), c.offered) << c.what;
        EXPECT_FALSE(tool_visible_arc_handles(x, x.active_tab() ? x.active_tab()->id : 0).has_value()) << c.what;  // not a single ellipse
    }
}

}  // namespace
}  // namespace zelto
