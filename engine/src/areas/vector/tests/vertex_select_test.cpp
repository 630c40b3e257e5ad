// Marquee and lasso over the vertices of the edited vector layers, and the pen and handle mappings.
#include <gtest/gtest.h>

#include <vector>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/vector/vertex_select.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {
namespace {

using test::add_node;
using V = std::vector<std::uint64_t>;

// Vertices run (0,0), (side,0), (side,side), (0,side), and segment i goes from vertex i to the
// next, with segment 3 closing back to 0. The tests' index lists rely on this numbering. Handles
// are zero, so the sides are straight.
VectorKind square_vector(double side) {
    VectorKind k;
    for (Point p : {Point{0, 0}, Point{side, 0}, Point{side, side}, Point{0, side}}) {
        Vertex v;
        v.x = p.x;
        v.y = p.y;
        k.network.vertices.push_back(v);
    }
    k.network.segments = {{0, 1, {}, {}}, {1, 2, {}, {}}, {2, 3, {}, {}}, {3, 0, {}, {}}};
    return k;
}

// Layer `a` (edited) inside a frame: its corners lie at (60, 60)..(70, 70) on the page. Layer `b`
// (edited along) on the page at (0, 0)..(10, 10). Layer `c` is a vector the session does not edit.
struct VertexFixture : test::PageFixture {
    NodeId a = 0, b = 0, c = 0, rect = 0;
    void SetUp() override {
        PageFixture::SetUp();
        Document& d = doc_mut(tab());
        const NodeId frame = add_node(d, FrameKind{}, "F", 50, 50, 100, 100);
        a = add_node(d, square_vector(10), "A", 10, 10, 10, 10, frame);
        b = add_node(d, square_vector(10), "B", 0, 0, 10, 10);
        c = add_node(d, square_vector(10), "C", 0, 0, 10, 10);
        rect = add_node(d, RectangleKind{}, "R", 0, 0, 10, 10);
        // A starts with vertex 2 and segment 1 selected, B with vertex 3 and segments 0 and 2, so
        // a wrongly dropped or swapped selection shows up in either layer.
        VectorEditSession s;
        s.node = a;
        s.selected_vertices = {2};
        s.selected_segments = {1};
        s.others = {VectorEditLayer{b, {3}, {0, 2}}};
        tab().vector_edit = s;
    }
    // Valid only while the tab has an edit session; the optional is not checked.
    const VectorEditSession& session() { return *tab().vector_edit; }
    // The state a drag begins from. The entries for C and the rectangle are not part of the
    // session and must have no effect on it.
    std::vector<VertexSelectionStart> start() { return {{a, {2}, {1}}, {b, {3}, {0, 2}}, {c, {}, {}}, {rect, {1}, {}}}; }
};

TEST_F(VertexFixture, MarqueeAddsToTheStartingSelection) {
    struct Case {
        const char* what;
        Rect r;
        V a, b;
    };
    // The cases share one session without a reset. Each passes the same starting selection again,
    // so results must come from that start and not pile up from the case before.
    for (const Case& k : std::vector<Case>{
             {"covers nothing", {200, 200, 300, 300}, {2}, {3}},
             {"left and top edges are inside, right and bottom are not", {60, 60, 70, 70}, {2, 0}, {3}},
             {"a vertex already selected is not added twice", {69, 69, 71, 71}, {2}, {3}},
             {"both layers", {-1, -1, 71, 71}, {2, 0, 1, 3}, {3, 0, 1, 2}},
         }) {
        const auto rev = tab().revision;
        ASSERT_TRUE(vec_select_in_rect(e.active_tab(), start(), k.r)) << k.what;
        // Order matters: the starting vertices come first, then the newly covered ones by
        // ascending index. For {60, 60, 70, 70}, A's vertex 0 is on the included corner while 1, 2
        // and 3 touch x = 70 or y = 70, so {2} becomes {2, 0}.
        EXPECT_EQ(session().selected_vertices, k.a) << k.what;
        EXPECT_EQ(session().others.at(0).selected_vertices, k.b) << k.what;
        // The marquee keeps the selected segments.
        EXPECT_EQ(session().selected_segments, V{1}) << k.what;
        EXPECT_EQ(session().others.at(0).selected_segments, (V{0, 2})) << k.what;
        // The revision rises by one even when the rectangle covers nothing.
        EXPECT_EQ(tab().revision, rev + 1) << k.what;
    }
    // Neither C nor the rectangle has been taken into the session.
    EXPECT_EQ(session().node, a);
    EXPECT_EQ(session().others.size(), 1u);
}

TEST_F(VertexFixture, LassoSelectsInsideAndDropsSegments) {
    const DocPtr before = tab().document;
    // A triangle around A's corner (60, 60) and (70, 60) only.
    ASSERT_TRUE(vec_select_in_lasso(e.active_tab(), start(), {{55, 55}, {80, 55}, {65, 65}}));
    // At y = 60 the triangle spans x 60 to 72.5, so vertex 0 lies exactly on its edge and counts,
    // and vertex 1 at (70, 60) is inside. The other two corners, at y = 70, are below its tip at
    // 65.
    EXPECT_EQ(session().selected_vertices, (V{2, 0, 1}));
    EXPECT_TRUE(session().selected_segments.empty());
    // No corner of B is inside, so it keeps its starting vertex, yet its segments are emptied as
    // well.
    EXPECT_EQ(session().others.at(0).selected_vertices, V{3});
    EXPECT_TRUE(session().others.at(0).selected_segments.empty());
    EXPECT_EQ(tab().document, before);  // never an edit

    // Two points select nothing but still empty the segments of the layers they store.
    tab().vector_edit->selected_segments = {1};
    ASSERT_TRUE(vec_select_in_lasso(e.active_tab(), {{a, {0}, {1}}}, {{0, 0}, {100, 100}}));
    // The selection was {2, 0, 1}; it is replaced by what the start list gives, not added to.
    EXPECT_EQ(session().selected_vertices, V{0});
    EXPECT_TRUE(session().selected_segments.empty());
}

TEST_F(VertexFixture, WithoutSessionOrTab) {
    tab().vector_edit.reset();
    const auto rev = tab().revision;
    // With no session the call still succeeds and raises the revision, but creates no session.
    ASSERT_TRUE(vec_select_in_rect(e.active_tab(), start(), {0, 0, 100, 100}));
    EXPECT_EQ(tab().revision, rev + 1);
    EXPECT_FALSE(tab().vector_edit.has_value());
    Engine none;
    // A null tab is reported as an error value by both calls.
    EXPECT_EQ(vec_select_in_rect(nullptr, start(), {0, 0, 1, 1}).error(), CmdError::no_document());
    EXPECT_EQ(vec_select_in_lasso(nullptr, start(), {}).error(), CmdError::no_document());
}

TEST_F(VertexFixture, VerticesInPolygonByTheEvenOddRule) {
    struct Case {
        const char* what;
        NodeId layer;
        std::vector<Point> poly;
        V want;
    };
    // Encloses B's page square with a margin of 5 and misses A, whose local coordinates are the
    // same but whose page square starts at (60, 60).
    const std::vector<Point> ring = {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
    // Walked twice round, every point is crossed twice: outside by the even-odd rule.
    const std::vector<Point> twice = {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}, {-4, -4}, {14, -4}, {14, 14}, {-4, 14}};
    // In the closing edge case the implied side from (12, -1) to (-1, 12) is the line x + y = 11:
    // corners with sums 0 and 10 are in, (10, 10) is out.
    for (const Case& k : std::vector<Case>{
             {"the whole square", b, ring, {0, 1, 2, 3}},
             {"in page space", a, {{59, 59}, {71, 59}, {71, 71}, {59, 71}}, {0, 1, 2, 3}},
             {"the local box is not the page box", a, ring, {}},
             {"a triangle over one corner", b, {{-1, -1}, {3, -1}, {-1, 3}}, {0}},
             {"the closing edge counts", b, {{-1, 12}, {-1, -1}, {12, -1}}, {0, 1, 3}},
             {"a ring walked twice", b, twice, {}},
             {"two points", b, {{-1, -1}, {11, 11}}, {}},
             {"no vector", rect, ring, {}},
             {"no layer", 999999, ring, {}},
         })
        EXPECT_EQ(vec_vertices_in_polygon(doc(), k.layer, k.poly), k.want) << k.what;
}

TEST(VertexMappings, AnchorsAndPullProjections) {
    // Scales by 2 and then moves by (1, 1). Handles go in as offsets from the anchor and come out
    // as points: (10, 20) with offset (5, 0) is the point (15, 20), which maps to (31, 41).
    const auto mapped = vec_map_anchor_handles({{{10, 20}, {5, 0}, {0, -5}}}, Affine{{2, 0, 0, 2, 1, 1}});
    ASSERT_EQ(mapped.size(), 1u);
    EXPECT_EQ(mapped[0][0], (Point{21, 41}));
    EXPECT_EQ(mapped[0][1], (Point{31, 41}));
    EXPECT_EQ(mapped[0][2], (Point{21, 31}));
    EXPECT_TRUE(vec_map_anchor_handles({}, Affine{}).empty());

    VectorNetwork net = square_vector(10).network;
    net.vertices.push_back(net.vertices[0]);  // 4 sits on 0
    net.segments.push_back({0, 4, {}, {}});    // 4: zero length
    net.segments.push_back({0, 9, {}, {}});    // 5: its end vertex is out of range
    // There are six segments, so index 7 does not exist. Such entries still get a result, with
    // projection 0, which keeps results in step with requests.
    const auto got = vec_handle_pull_projections(net, {{0, true}, {0, false}, {3, false}, {4, true}, {5, true}, {7, true}},
                                                 Point{3, 4});
    // Each value is the pull (3, 4) along the unit chord leaving the named end. Segment 0 leaves
    // its start along (1, 0), giving 3, and its end along (-1, 0), giving -3. Segment 3 leaves its
    // end along (0, 1), giving 4.
    const std::vector<double> want = {3, -3, 4, 0, 0, 0};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_DOUBLE_EQ(got[i].projection, want[i]) << i;
    EXPECT_EQ(got[2].segment, 3u);
    EXPECT_FALSE(got[2].at_start);
}

}  // namespace
}  // namespace zelto
