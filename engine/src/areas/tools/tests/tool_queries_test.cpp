/*
 * Checks the read-only questions the canvas asks under the pointer: which resize or rotation
 * handle, frame title, path end or radius handle is hit, and what box, label or marker to draw.
 * Most tests build a small document, ask with a page point, then change one thing such as a lock,
 * visibility or the selection and ask again, so the order of statements within a test matters. The
 * pure questions, handle hits on a bare quad and arc labels, run from tables of cases instead.
 * Throughout, an empty optional means that nothing is there, and input that is no number gives the
 * same answer.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_queries.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {
namespace {

using Quad = std::array<Point, 4>;
// Corners run from the origin along the width and then round, so corner 2 is the far one at (w,
// h). Edge 0 joins corners 0 and 1, and edge 1 joins corners 1 and 2; the expected indexes below
// count this way.
constexpr Quad quad_box(double w, double h) { return {Point{0, 0}, Point{w, 0}, Point{w, h}, Point{0, h}}; }
constexpr auto C = HandleKind::Corner, E = HandleKind::Edge, R = HandleKind::RotateZone;

// Reaches are measured in screen pixels, so the zoom decides how far a document distance counts.
// Corners are tried against edges and the rotation zone on the same quad, and each row fixes one
// border between them.
TEST(ToolQueries, HandleHit) {
    struct Case {
        const char* what;
        Quad q;
        Point p;
        double zoom;
        bool line;
        std::optional<HandleHit> want;
    };
    // About 3.54 document units along each axis, which is 5 units diagonally and so 10 pixels at
    // zoom 2. Doubling it gives 20 pixels, which is past the rotation zone.
    const double beyond10 = 10 / std::numbers::sqrt2 / 2;  // 10 screen pixels diagonally at zoom 2
    // On the edge 1000 long, the point at 30 is 3 % along and hits nothing, while 60 is 6 % and
    // hits the edge. A line is a flattened quad whose corners 1 and 2 coincide, and its end must
    // answer 1. Its middle gives nothing, although a similar point on the 100 by 50 box hits edge
    // 0.
    const Case cases[] = {
        {"corner reach limited by a small box", quad_box(6, 100), {1, 0.5}, 2, false, HandleHit{C, 0}},
        {"small box centre: nothing", quad_box(4, 4), {2, 2}, 2, false, std::nullopt},
        {"edge in the middle", quad_box(100, 50), {50, 1}, 1, false, HandleHit{E, 0}},
        {"edge at 3 %: not an edge", quad_box(1000, 500), {30, 0}, 1, false, std::nullopt},
        {"edge at 6 %", quad_box(1000, 500), {60, 0}, 1, false, HandleHit{E, 0}},
        {"edge 1 outside", quad_box(100, 50), {103, 25}, 1, false, HandleHit{E, 1}},
        {"nearest corner wins", quad_box(100, 50), {99, 49}, 1, false, HandleHit{C, 2}},
        {"rotation beyond corner 2", quad_box(100, 50), {100 + beyond10, 50 + beyond10}, 2, false, HandleHit{R, 2}},
        {"too far beyond corner 2", quad_box(100, 50), {100 + 2 * beyond10, 50 + 2 * beyond10}, 2, false, std::nullopt},
        {"line: an end", Quad{Point{0, 0}, Point{100, 0}, Point{100, 0}, Point{0, 0}}, {99, 1}, 1, true,
         HandleHit{C, 1}},
        {"line: no edge handle", Quad{Point{0, 0}, Point{100, 0}, Point{100, 0}, Point{0, 0}}, {50, 1}, 1, true,
         std::nullopt},
        {"not a number", quad_box(100, 50), {std::nan(""), 0}, 1, false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(tool_handle_hit(c.q, c.p, c.zoom, c.line), c.want) << c.what;
}

// The rectangle spans 10..110 by 10..60 on the page, so (110, 60) is its corner 2, and the line
// ends at (500, 0). Locking the frame takes the handles from the rectangle inside it, although the
// rectangle itself is not locked.
TEST(ToolQueries, SelectionHandleHitAndLocks) {
    Document doc = new_empty_document("hit");
    const NodeId page = doc.pages.front();
    const NodeId frame = *doc_create_node(doc, page, FrameKind{}, "F", 0, 0, 300, 300);
    const NodeId rect = *doc_create_node(doc, frame, RectangleKind{}, "R", 10, 10, 100, 50);
    const NodeId line = *doc_create_node(doc, page, LineKind{}, "L", 400, 0, 100, 0);
    EXPECT_EQ(tool_selection_handle_hit(doc, {rect}, {110, 60}, 1), (HandleHit{C, 2}));
    EXPECT_EQ(tool_selection_handle_hit(doc, {line}, {500, 0}, 1), (HandleHit{C, 1}));
    EXPECT_EQ(tool_selection_handle_hit(doc, {line}, {450, 0}, 1), std::nullopt);
    EXPECT_EQ(tool_selection_handle_hit(doc, {}, {110, 60}, 1), std::nullopt);
    doc_node_mut_opt(doc, frame)->locked = true;
    EXPECT_EQ(tool_selection_handle_hit(doc, {rect}, {110, 60}, 1), std::nullopt);
}

// Both titles share one quad, so the answer depends on list order, visibility and locks alone. The
// steps build on each other: `b` stays hidden from here on, while `a` is locked and then unlocked
// again.
TEST(ToolQueries, LabelAreas) {
    Document doc = new_empty_document("labels");
    const NodeId page = doc.pages.front();
    const NodeId a = *doc_create_node(doc, page, FrameKind{}, "A", 0, 0, 100, 100);
    const NodeId b = *doc_create_node(doc, page, FrameKind{}, "B", 0, 0, 100, 100);
    const Quad q{Point{0, -20}, Point{50, -20}, Point{50, -5}, Point{0, -5}};
    const std::vector<LabelArea> areas{{a, q}, {b, q}};
    EXPECT_EQ(tool_quad_node_at(doc, page, areas, {10, -10}), b);  // the last listed is on top
    doc_node_mut_opt(doc, b)->visible = false;
    EXPECT_EQ(tool_quad_node_at(doc, page, areas, {10, -10}), a);
    doc_node_mut_opt(doc, a)->locked = true;
    EXPECT_EQ(tool_quad_node_at(doc, page, areas, {10, -10}), std::nullopt);
    doc_node_mut_opt(doc, a)->locked = false;
    EXPECT_EQ(tool_quad_node_at(doc, page, areas, {60, -10}), std::nullopt);
    EXPECT_EQ(tool_quad_node_at(doc, page + 999, areas, {10, -10}), std::nullopt);  // another page
    EXPECT_EQ(tool_quad_node_at(doc, page, areas, {std::nan(""), -10}), std::nullopt);

    // The document is copied in rather than moved, because the local one is needed again below to
    // put the visible `a` back.
    Engine e = engine_new_with_document(doc);
    e.set_label_areas(areas);
    EXPECT_EQ(tool_frame_label_at(e, e.active_tab(), {10, -10}), a);
    Engine none;
    EXPECT_EQ(tool_frame_label_at(none, nullptr, {10, -10}), std::nullopt);

    // The last answer is kept for the same document, page, point and areas, and for nothing else.
    EXPECT_EQ(tool_frame_label_at(e, e.active_tab(), {10, -10}), a);
    EXPECT_EQ(tool_frame_label_at(e, e.active_tab(), {60, -10}), std::nullopt);
    EXPECT_EQ(tool_frame_label_at(e, e.active_tab(), {10, -10}), a);
    // The tab holds its document as shared and const, so a change means editing a copy and putting
    // a new pointer in place. Point, page and areas stay the same here, so a kept answer must be
    // dropped on account of the document alone.
    Document hidden = *e.active_tab()->document;
    doc_node_mut_opt(hidden, a)->visible = false;
    e.active_tab()->document = std::make_shared<const Document>(std::move(hidden));
    EXPECT_EQ(tool_frame_label_at(e, e.active_tab(), {10, -10}), std::nullopt);
    e.active_tab()->document = std::make_shared<const Document>(doc);
    EXPECT_EQ(tool_frame_label_at(e, e.active_tab(), {10, -10}), a);
    // This time the document stays and the areas change, so the kept `a` must not come back.
    e.set_label_areas({{b, q}});  // b is hidden
    EXPECT_EQ(tool_frame_label_at(e, e.active_tab(), {10, -10}), std::nullopt);
}

// An open endpoint is a vertex with exactly one segment. Vertices 0 and 2 qualify, vertex 1 has
// two and vertex 3 none.
TEST(ToolQueries, OpenEndpointsAndRadiusHandles) {
    Document doc = new_empty_document("ends");
    const NodeId page = doc.pages.front();
    VectorKind path;
    // 0 - 1 - 2 as an open path, 3 alone.
    for (Point v : {Point{0, 0}, Point{50, 0}, Point{100, 0}, Point{200, 200}}) {
        Vertex vertex;
        vertex.x = v.x;
        vertex.y = v.y;
        path.network.vertices.push_back(vertex);
    }
    path.network.segments = {{0, 1, {}, {}}, {1, 2, {}, {}}};
    // The rectangle has no path and is listed first in the query below, so it must be passed over
    // without ending the search.
    const NodeId rect = *doc_create_node(doc, page, RectangleKind{}, "R", 0, 0, 200, 100);
    const NodeId vec = *doc_create_node(doc, page, path, "V", 10, 10, 100, 0);
    struct Case {
        Point p;
        std::optional<std::pair<NodeId, std::size_t>> want;
    };
    // The node sits at 10, 10, so its vertices lie at 10, 60 and 110 on y 10. The first point is 2
    // away from vertex 0 and the second 4 from vertex 2, both within the reach of 8; (30, 10) is
    // 20 away.
    for (const Case& c : {Case{{12, 10}, std::pair{vec, std::size_t{0}}}, Case{{110, 14}, std::pair{vec, std::size_t{2}}},
                          Case{{60, 10}, std::nullopt},  // the middle vertex
                          Case{{210, 210}, std::nullopt},  // a lone vertex
                          Case{{30, 10}, std::nullopt}})
        EXPECT_EQ(tool_open_endpoint_at(doc, {rect, vec}, c.p, 8), c.want) << c.p.x;

    // A radius of 0 still has a handle, set inside the corner. A rectangle has no inner radius and
    // a path no corner handle of this kind, so both answer with nothing.
    auto h = tool_radius_handle_at(doc, rect, CornerHandleKind::corner, 2, 1);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->value, 0);
    EXPECT_GT(h->at.x, 100);  // near the bottom right corner
    EXPECT_GT(h->at.y, 50);
    EXPECT_FALSE(tool_radius_handle_at(doc, rect, CornerHandleKind::inner_radius, 0, 1));
    EXPECT_FALSE(tool_radius_handle_at(doc, vec, CornerHandleKind::corner, 0, 1));
}

TEST(ToolQueries, PageBounds) {
    Document doc = new_empty_document("bounds");
    const NodeId frame = *doc_create_node(doc, doc.pages.front(), FrameKind{}, "F", 100, 100, 300, 300);
    const NodeId rect = *doc_create_node(doc, frame, RectangleKind{}, "R", 10, 20, 30, 40);
    EXPECT_EQ(node_page_bounds(doc, rect), (Rect{110, 120, 140, 160}));
    // The extra map applies after the page position is found: moving by -100 turns the x range
    // 110..140 into 10..40.
    EXPECT_EQ(node_page_bounds(doc, rect, Affine::translate(-100, 0)), (Rect{10, 120, 40, 160}));
    EXPECT_EQ(node_page_bounds(doc, 123456), std::nullopt);
}

// Sweep is shown as a share of a full turn, so 1 radian is 1 / 2π, or 15.9 %. Start is in degrees
// brought into the positive turn, so -π/2 reads 270. Ratio is a plain percentage. Tiny negative
// values round to zero and must lose their sign.
TEST(ToolQueries, ArcLabels) {
    const double pi = std::numbers::pi;
    struct Case {
        double start, sweep, ratio;
        ArcHandle which;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {0, pi, 0, ArcHandle::sweep, "Sweep 50%"},
        {0, 1, 0, ArcHandle::sweep, "Sweep 15.9%"},
        {0, -1e-4, 0, ArcHandle::sweep, "Sweep 0%"},  // a rounded -0
        {-pi / 2, 0, 0, ArcHandle::start, "Start 270°"},
        {pi / 4, 0, 0, ArcHandle::start, "Start 45°"},
        {0, 0, 0.123, ArcHandle::ratio, "Ratio 12.3%"},
        {0, 0, -0.0001, ArcHandle::ratio, "Ratio 0%"},
        {0, std::nan(""), 0, ArcHandle::sweep, std::nullopt},
        {std::numeric_limits<double>::infinity(), 0, 0, ArcHandle::start, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(tool_arc_label(c.start, c.sweep, c.ratio, c.which), c.want);
}

TEST(ToolQueries, RotationOriginMarker) {
    Document doc = new_empty_document("marker");
    const NodeId rect = *doc_create_node(doc, doc.pages.front(), RectangleKind{}, "R", 0, 0, 100, 50);
    Engine e = engine_new_with_document(std::move(doc));
    DocTab& tab = *e.active_tab();
    tab.selection = {rect};
    EXPECT_EQ(tool_rotation_origin_marker(tab), std::nullopt);  // not shown
    // The marker needs both the flag and ids that match the selection; its place is then the
    // centre of the 100 by 50 rectangle.
    tab.rotation_origin.shown = true;
    tab.rotation_origin.ids = {rect};
    EXPECT_EQ(tool_rotation_origin_marker(tab), (Point{50, 25}));
    tab.text_edit = TextEditState{};
    EXPECT_EQ(tool_rotation_origin_marker(tab), std::nullopt);
    // Text editing has to end first, or it alone would explain the missing marker in the last
    // check.
    tab.text_edit.reset();
    tab.selection = {};
    EXPECT_EQ(tool_rotation_origin_marker(tab), std::nullopt);  // set for another selection
}

}  // namespace
}  // namespace zelto
