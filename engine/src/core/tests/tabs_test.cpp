/*
 * Checks viewport zooming and fitting, a tab's preview, saved and guide-selection state, guide
 * geometry, the ellipse arc frame and the choice of live endpoint. Documents are built in memory
 * and moved into a tab, after which the tests read the document through the tab. Several cases
 * pass NaN, huge, zero or out-of-range values and pin down the clamped or unchanged result. Exact
 * comparisons are used where the result must be a limit or an untouched value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_build.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {
namespace {

using test::add_rect;

TEST(Viewport, ZoomAboutAPoint) {
    Viewport vp;
    vp.cx = 100;
    vp.cy = 50;
    // A NaN zoom is ignored as a whole: neither the zoom nor the centre moves. Clamping alone
    // would not ensure this, since comparisons with NaN are false.
    engine_viewport_zoom_at(vp, std::numeric_limits<double>::quiet_NaN(), 0, 0);
    EXPECT_EQ(vp.zoom, 1);
    EXPECT_EQ(vp.cx, 100);
    engine_viewport_zoom_at(vp, 1000, 100, 50);
    EXPECT_EQ(vp.zoom, 256);
    EXPECT_EQ(vp.cx, 100);  // about the centre: the centre stays
    EXPECT_EQ(vp.cy, 50);
    // Zoom stays within 0.02 to 256, so a request of 0 lands on the lower limit and can't later
    // cause a division by zero.
    engine_viewport_zoom_at(vp, 0, 0, 0);
    EXPECT_EQ(vp.zoom, 0.02);
    Viewport v2;
    engine_viewport_zoom_at(v2, 2, 10, 0);  // (10, 0) stays under the same pixel
    // The offset from the fixed point shrinks by the zoom ratio: 10 - (10 - 0) * 1 / 2 = 5.
    EXPECT_EQ(v2.cx, 5);
}

TEST(Viewport, FitRectangle) {
    Viewport vp;
    vp.zoom = 3;
    engine_viewport_fit_rect(vp, Rect{10, 20, 10, 20}, 1);  // zero size: centre only
    EXPECT_EQ(vp.zoom, 3);
    EXPECT_EQ(vp.cx, 10);
    EXPECT_EQ(vp.cy, 20);

    Viewport small;
    small.vw = small.vh = 100;  // 50 usable pixels, not -28
    engine_viewport_fit_rect(small, Rect{0, 0, 100, 100}, 4);
    EXPECT_DOUBLE_EQ(small.zoom, 0.5);

    // A cap below the minimum zoom is not undefined: the cap wins.
    Viewport capped;
    engine_viewport_fit_rect(capped, Rect{0, 0, 1, 1}, 0.01);
    EXPECT_EQ(capped.zoom, 0.01);
    Viewport nan_cap;
    // The width asks for about 1072 / 1e9, far below the minimum, so the zoom is raised to 0.02.
    // The cap of 1 doesn't come into play.
    engine_viewport_fit_rect(nan_cap, Rect{0, 0, 1e9, 1}, 1);
    EXPECT_EQ(nan_cap.zoom, 0.02);
    // A tall thin line: only the vertical ratio counts sensibly.
    Viewport tall;
    engine_viewport_fit_rect(tall, Rect{0, 0, 0, 1000}, 1);
    EXPECT_DOUBLE_EQ(tall.zoom, 672.0 / 1000.0);
    // A box whose middle overflows keeps the centre where it was.
    Viewport far;
    far.cx = 5;
    far.cy = 6;
    // The edges are finite, but 1e308 + 1.7e308 exceeds the largest double, so a midpoint taken
    // from their sum is infinite.
    engine_viewport_fit_rect(far, Rect{1e308, 0, 1.7e308, 10}, 1);
    EXPECT_EQ(far.cx, 5);
    EXPECT_EQ(far.cy, 6);
}

TEST(Viewport, OpenedTabFitsLikeZoomToPage) {
    Document far = new_empty_document("far");
    add_rect(far, 1e308, 0, 1e308, 10);
    // Confirms the premise: x plus width is 2e308, which overflows to infinity. It has to run
    // before the document is moved into the tab.
    ASSERT_TRUE(std::isinf(doc_children_bounds(far, far.pages[0]).value().x1));
    const Viewport vp = engine_tab_new(std::move(far), std::nullopt, engine_build_services()).viewport;
    EXPECT_TRUE(std::isfinite(vp.cx));
    EXPECT_TRUE(std::isfinite(vp.cy));
    EXPECT_EQ(vp.zoom, 0.02);

    Document plain = new_empty_document("plain");
    add_rect(plain, 0, 0, 2000, 100);
    DocTab tab = engine_tab_new(std::move(plain), std::nullopt, engine_build_services());
    const Viewport opened = tab.viewport;
    // Resetting the viewport makes the next check meaningful, because only the fit call can bring
    // the opening view back.
    tab.viewport = Viewport{};
    engine_tab_fit_page(tab);
    EXPECT_EQ(tab.viewport, opened);
    // The smaller ratio wins: 1072 / 2000 = 0.536 across against 672 / 100 = 6.72 down.
    EXPECT_DOUBLE_EQ(opened.zoom, 1072.0 / 2000.0);
    EXPECT_EQ(opened.cx, 1000);
}

TEST(TabPreview, EnterAndLeave) {
    Document doc = new_empty_document("now");
    NodeId r = add_rect(doc, 0, 0, 1, 1);
    DocTab tab = engine_tab_new(std::move(doc), std::nullopt, engine_build_services());
    tab.selection = {r};
    // Keeps a handle on the live document, so that leaving the preview can be shown to restore
    // this one and the selection with it.
    const DocPtr now = tab.document;
    Document old = new_empty_document("then");
    engine_tab_begin_preview(tab, "v1", "First", 42, doc_share(std::move(old)));
    EXPECT_TRUE(tab.selection.empty());
    EXPECT_EQ(tab.document->name, "then");
    EXPECT_EQ(tab.page, 1u);  // the page shown before exists in the version
    EXPECT_TRUE(engine_tab_exit_preview(tab));
    EXPECT_EQ(tab.document, now);
    EXPECT_EQ(tab.selection, (std::vector<NodeId>{r}));
    // With no preview left to leave, a second exit reports false.
    EXPECT_FALSE(engine_tab_exit_preview(tab));
}

TEST(TabSavedState, MarkSavedAndUnsaved) {
    DocTab tab = engine_tab_new(new_empty_document("n"), std::nullopt, engine_build_services());
    engine_tab_mark_unsaved(tab);
    // Marking unsaved must make the two handles differ while saved can still be dereferenced and
    // keeps the document's name.
    EXPECT_NE(tab.saved, tab.document);
    EXPECT_EQ(tab.saved->name, "n");
    tab.unsaved_extra = true;
    // Saving has to clear the extra flag as well as line up the two handles, otherwise the tab
    // would still carry an unsaved mark.
    engine_tab_mark_saved(tab);
    EXPECT_EQ(tab.saved, tab.document);
    EXPECT_FALSE(tab.unsaved_extra);
    engine_tab_with_versions(tab, {VersionEntry{"1", "v", "", 0, tab.document}});
    EXPECT_EQ(tab.version_list.size(), 1u);
}

TEST(Guides, SelectedGuideMustStillExist) {
    Document doc = new_empty_document("g");
    NodeId frame = *doc_create_node(doc, doc.pages[0], FrameKind{}, "Frame", 0, 0, 100, 50);
    doc_node_mut_opt(doc, frame)->guides_mut() = {Guide{true, 10}};
    NodeId group = *doc_create_node(doc, doc.pages[0], GroupKind{}, "Group", 0, 0, 10, 10);
    DocTab tab = engine_tab_new(std::move(doc), std::nullopt, engine_build_services());
    tab.selected_guide = std::pair<NodeId, std::size_t>{frame, 0};
    EXPECT_EQ(engine_selected_guide(tab), tab.selected_guide);
    // The frame has one guide, so index 1 is just past the end. A stale index gives no guide
    // rather than an out-of-range read.
    tab.selected_guide = std::pair<NodeId, std::size_t>{frame, 1};
    EXPECT_EQ(engine_selected_guide(tab), std::nullopt);
    tab.selected_guide = std::pair<NodeId, std::size_t>{group, 0};
    EXPECT_EQ(engine_selected_guide(tab), std::nullopt);
    tab.selected_guide = std::pair<NodeId, std::size_t>{frame, 0};
    // Guide 0 exists again here, but a non-empty node selection takes precedence and hides it.
    tab.selection = {frame};
    EXPECT_EQ(engine_selected_guide(tab), std::nullopt);
}

TEST(Guides, RotatedFrameSwapsAxes) {
    Document doc = new_empty_document("g");
    NodeId frame = *doc_create_node(doc, doc.pages[0], FrameKind{}, "Frame", 0, 0, 100, 50);
    EXPECT_TRUE(guide_axis_flipped(doc, frame, false) == false);
    doc_node_mut_opt(doc, frame)->transform = Affine::rotate(std::numbers::pi / 2);
    EXPECT_TRUE(guide_axis_flipped(doc, frame, false));
    // After a quarter turn the result is the opposite of the flag passed in, so it doesn't simply
    // say whether the frame is turned.
    EXPECT_FALSE(guide_axis_flipped(doc, frame, true));
    // Assigning the transform replaces the rotation, so the frame is upright again and only
    // shifted.
    doc_node_mut_opt(doc, frame)->transform = Affine::translate(5, 7);
    auto seg = guide_page_segment(doc, frame, true, 10);
    ASSERT_TRUE(seg);
    // With true the guide is a vertical line: x = 5 + 10 = 15, running over the frame's height
    // from 7 to 7 + 50 = 57.
    EXPECT_EQ(*seg, (Segment2{15, 7, 15, 57}));
    // The inverse of the segment above: page x 15 less the frame's shift of 5 gives 10.
    EXPECT_EQ(guide_offset_at(doc, frame, true, Point{15, 30}), 10.0);
    EXPECT_EQ(guide_offset_at(doc, doc.pages[0], false, Point{15, 30}), 30.0);
}

TEST(EllipseArc, FrameOfAnEllipse) {
    Document doc = new_empty_document("e");
    EllipseKind k;
    // Both values are out of range on purpose. The frame limits the sweep to one full turn and the
    // inner ratio to 1.
    k.sweep = 100;
    k.inner = 2;
    NodeId el = *doc_create_node(doc, doc.pages[0], k, "Ellipse", 10, 20, 40, 30);
    auto f = tool_ellipse_arc_frame(doc, el);
    ASSERT_TRUE(f);
    // The origin is the box's left edge, not its middle, which would be 30.
    EXPECT_EQ(f->origin.x, 10);
    EXPECT_EQ(f->half_width, 20);
    EXPECT_DOUBLE_EQ(f->sweep, 2 * std::numbers::pi);
    EXPECT_EQ(f->inner, 1);
    NodeId rect = add_rect(doc, 0, 0, 1, 1);
    EXPECT_FALSE(tool_ellipse_arc_frame(doc, rect));
}

TEST(LiveEndpoint, ServerOrLink) {
    LiveSession s;
    EXPECT_FALSE(live_session_endpoint(s));
    s.server = "wss://a/";
    s.file = "f";
    s.link_server = "wss://b/";
    EXPECT_EQ(live_session_endpoint(s)->first, "wss://a/");
    // The link's server wins once the flag is set, even though the plain server is still filled
    // in.
    s.use_link = true;
    EXPECT_EQ(live_session_endpoint(s)->first, "wss://b/");
}

}  // namespace
}  // namespace zelto
