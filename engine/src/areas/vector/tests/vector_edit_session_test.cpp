/*
 * Checks how a vector edit session is cut back to fit a network, which points it hands to the
 * drawing callback, and how a drag is taken out of the tool state. The clamp tests build a
 * straight path, fill a session by hand, call vec_session_clamp and read the session back. The
 * region lists live only as long as region_topology equals the hash of the network passed in, so a
 * test has to set it first. The point list test puts a session on an engine's tab and records what
 * the callback receives.
 */
#include <gtest/gtest.h>

#include "zelto/document/document.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector/regions.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

Vertex vtx(double x, double y) {
    Vertex v;
    v.x = x;
    v.y = y;
    return v;
}

// The points lie at x = 0, 1, 2 and so on, joined in order: path_of(4) has vertices 0 to 3 and
// segments 0 to 2. Writing the bound as i + 1 < n keeps n = 0 from wrapping round, as the unsigned
// n - 1 would.
VectorNetwork path_of(std::size_t n) {
    VectorNetwork net;
    for (std::size_t i = 0; i < n; ++i) net.vertices.push_back(vtx(static_cast<double>(i), 0));
    for (std::size_t i = 0; i + 1 < n; ++i) net.segments.push_back(Segment{i, i + 1, {}, {}});
    return net;
}

TEST(VectorEditSessionClamp, DropsWhatTheNetworkNoLongerHas) {
    VectorEditSession s;
    s.selected_vertices = {0, 3, 1, 2};
    s.selected_segments = {2, 0, 1};
    s.selected_handles = {{1, HandleSide::a}, {2, HandleSide::b}};
    s.anchor = 2;
    // Two vertices and one segment are left, so vertices 3 and 2 and segments 2 and 1 go and the
    // rest keep their order. Handle index 1 goes although vertex 1 exists, as it counts segments.
    vec_session_clamp(s, path_of(2));
    EXPECT_EQ(s.selected_vertices, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(s.selected_segments, (std::vector<std::uint64_t>{0}));
    EXPECT_TRUE(s.selected_handles.empty());
    EXPECT_FALSE(s.anchor);
}

TEST(VectorEditSessionClamp, MarkerAndCachedListsFollowTheTopology) {
    const VectorNetwork net = path_of(4);
    VectorEditSession s;
    s.region_hover = 1;
    s.regions = {0, 2};
    s.selected_vertices = {0, 1, 2};
    s.region_vertices = {0, 1, 2};
    s.region_topology = doc_network_topology_hash(net);

    // Same topology, points only moved: everything stays.
    VectorNetwork moved = net;
    moved.vertices[1].x = 50;
    vec_session_clamp(s, moved);
    EXPECT_EQ(s.region_hover, std::optional<std::uint64_t>(1));
    EXPECT_EQ(s.regions, (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(s.region_vertices, (std::vector<std::uint64_t>{0, 1, 2}));

    // A new segment keeps every index in range but changes the topology: the lists go.
    VectorNetwork joined = net;
    // The segment from 3 back to 0 gets index 3, so no stored index is out of range and only the
    // hash can tell the difference.
    joined.segments.push_back(Segment{3, 0, {}, {}});
    vec_session_clamp(s, joined);
    EXPECT_FALSE(s.region_hover);
    EXPECT_TRUE(s.regions.empty());
    EXPECT_TRUE(s.region_vertices.empty());

    // A marker alone is held to the fingerprint too.
    VectorEditSession m;
    m.region_hover = 0;
    m.region_topology = doc_network_topology_hash(net);
    vec_session_clamp(m, net);
    EXPECT_EQ(m.region_hover, std::optional<std::uint64_t>(0));
    vec_session_clamp(m, joined);
    EXPECT_FALSE(m.region_hover);

    // Without cached points there is no derived list.
    VectorEditSession d;
    d.region_vertices = {1};
    vec_session_clamp(d, net);
    EXPECT_TRUE(d.region_vertices.empty());
}

TEST(VectorEditSessionClamp, DerivedListKeepsOnlySelectedVertices) {
    const VectorNetwork net = path_of(5);
    VectorEditSession s;
    s.regions = {1};
    s.region_topology = doc_network_topology_hash(net);
    s.selected_vertices = {4, 0, 2};
    // 3 and 1 are not selected and go. 2 is selected but not in the list, and the clamp does not
    // add it.
    s.region_vertices = {4, 3, 0, 1};
    vec_session_clamp(s, net);
    EXPECT_EQ(s.region_vertices, (std::vector<std::uint64_t>{4, 0}));  // order kept
    EXPECT_EQ(s.regions, (std::vector<std::uint64_t>{1}));

    // Deleting the last vertex takes it out of the selection, and so out of the derived list.
    VectorNetwork shorter = path_of(4);
    // With the hash renewed, only the loss of vertex 4 can shorten the list; a stale hash would
    // empty it.
    s.region_topology = doc_network_topology_hash(shorter);
    s.anchor = 4;
    vec_session_clamp(s, shorter);
    EXPECT_EQ(s.selected_vertices, (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(s.region_vertices, (std::vector<std::uint64_t>{0}));
    EXPECT_FALSE(s.anchor);
}

struct PointListCall {
    std::vector<std::uint64_t> points;
    std::optional<Rect> clip;
    Affine view;
    NodeId node = 0;
};

TEST(VectorEditSessionPointList, HandsTheEffectivePointsToTheVectorOperations) {
    Engine e = engine_new_with_document(doc_new_document("t"));
    std::vector<PointListCall> calls;
    const VecPointEntries entries = [&](const Document&, const VectorEditSession& s,
                                        const std::vector<std::uint64_t>& points, const std::optional<Rect>& clip,
                                        const Affine& view) {
        calls.push_back({points, clip, view, s.node});
        // The segment's length is the number of points received, so the caller's result shows that
        // the callback's answer came through unchanged.
        return std::vector<LineSeg>{{{0, 0}, {static_cast<double>(points.size()), 0}}};
    };
    const Rect clip{0, 0, 800, 600};
    const Affine view = Affine::scale(2, 2);

    EXPECT_TRUE(vec_session_point_list(e, e.tabs().at(0).id, clip, view, entries).empty());  // not in vector edit mode
    EXPECT_TRUE(calls.empty());

    VectorEditSession s;
    s.node = 42;
    s.regions = {3, 1};
    s.region_hover = 5;
    e.tabs().at(0).vector_edit = s;
    auto got = vec_session_point_list(e, e.tabs().at(0).id, clip, view, entries);
    ASSERT_EQ(calls.size(), 1u);
    // The marker 5 joins the regions 3 and 1, and the list arrives in ascending order.
    EXPECT_EQ(calls[0].points, (std::vector<std::uint64_t>{1, 3, 5}));
    EXPECT_EQ(calls[0].clip, clip);
    EXPECT_EQ(calls[0].view, view);
    EXPECT_EQ(calls[0].node, 42u);
    EXPECT_EQ(got, (std::vector<LineSeg>{{{0, 0}, {3, 0}}}));

    // While the tools hold a drag the marker is left out.
    engine_tools(e).drag = drag::RotationOriginDrag{};
    vec_session_point_list(e, e.tabs().at(0).id, std::nullopt, view, entries);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].points, (std::vector<std::uint64_t>{1, 3}));
    EXPECT_EQ(calls[1].clip, std::nullopt);

    // Without the vector operations there is nothing to show.
    EXPECT_TRUE(vec_session_point_list(e, e.tabs().at(0).id, clip, view, nullptr).empty());
    // Nor for a tab that isn't open.
    EXPECT_TRUE(vec_session_point_list(e, TabId{999}, clip, view, entries).empty());
    EXPECT_EQ(calls.size(), 2u);
}

TEST(ToolStateDrag, HoldsTheDragAndOverlays) {
    ToolState t;
    EXPECT_FALSE(tool_state_busy(t));
    t.drag = drag::RotationOriginDrag{};
    EXPECT_TRUE(tool_state_busy(t));
    t.overlay.marquee = OverlayQuad{0, 0, 10, 10};
    // A copy made before the drag is taken stays busy, while drag_take leaves its source empty.
    const DragState kept = t.drag;
    DragState taken = drag_take(t.drag);
    EXPECT_TRUE(std::holds_alternative<drag::RotationOriginDrag>(taken));
    EXPECT_FALSE(tool_state_busy(t));
    EXPECT_TRUE(drag_busy(kept));
    EXPECT_TRUE(t.overlay.marquee.has_value()) << "taking the drag cleared the overlays";
}

}  // namespace
}  // namespace zelto
