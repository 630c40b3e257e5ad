// A layer edited as a vector network on the canvas: its geometry in page space and its overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/canvas/overlays/order.hpp"
#include "canvas/overlays/vector_edit.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

using Kind = CanvasShape::Kind;
using Handles = std::vector<std::pair<std::uint64_t, bool>>;

// An open path of three vertices: a curve 0→1 with both tangents, then a straight line 1→2; plus a
// segment naming a vertex that does not exist.
Vertex at(double x, double y) {
    Vertex v;
    v.x = x;
    v.y = y;
    return v;
}

VectorKind three_points() {
    VectorKind v;
    v.network.vertices = {at(0, 0), at(100, 0), at(100, 100)};
    v.network.segments = {Segment{0, 1, {20, -20}, {-20, -20}}, Segment{1, 2, {0, 0}, {0, 0}}, Segment{2, 9, {}, {}}};
    return v;
}

struct VectorEdit : test::ShellFixture {
    NodeId vec = 0;
    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
        vec = add(three_points(), 100, 50, 100, 100);
        VectorEditSession s;
        s.node = vec;
        tab().vector_edit = s;
        tab().selection = {vec};
    }
    std::vector<CanvasShape> paint() {
        CanvasPainter p(canvas_measure_fixed);
        canvas_paint_overlays(main_window_frame(ui), p, ui_tokens_light(), main_window_frame(ui).win.canvas.canvas_rect, 0);
        return p.shapes();
    }
    static std::vector<CanvasShape> of(const std::vector<CanvasShape>& shapes, Kind kind) {
        std::vector<CanvasShape> out;
        std::copy_if(shapes.begin(), shapes.end(), std::back_inserter(out), [&](const CanvasShape& s) { return s.kind == kind; });
        return out;
    }
};

TEST_F(VectorEdit, ViewMapsTheNetworkAndListsHandlesOfWhatIsSelected) {
    const struct {
        const char* what;
        VectorEditPick pick;
        Handles handles;
    } cases[] = {
        {"nothing selected", {}, {}},
        {"the curve's start vertex", {{0}, {}, {}, {}}, {{0, true}}},
        {"the shared vertex: only the curve's end has a tangent", {{1}, {}, {}, {}}, {{0, false}}},
        {"the curve itself", {{}, {0}, {}, {}}, {{0, true}, {0, false}}},
        {"one handle", {{}, {}, {{0, false}}, {}}, {{0, false}}},
        {"the straight segment has none", {{}, {1}, {}, {}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto view = canvas_vector_edit_view(*tab().document, vec, c.pick);
        ASSERT_TRUE(view);
        Handles got;
        for (const VectorHandleLine& h : view->handles) got.emplace_back(h.seg, h.start);
        EXPECT_EQ(got, c.handles);
    }
    const auto view = canvas_vector_edit_view(*tab().document, vec, {{0, 7}, {0, 5}, {}, 2});
    ASSERT_TRUE(view);
    // In page space under the layer's place; the segment to a missing vertex is left out.
    EXPECT_EQ(view->vertices, (std::vector<Point>{{100, 50}, {200, 50}, {200, 150}}));
    ASSERT_EQ(view->segments.size(), 2u);
    EXPECT_EQ(view->segments[0], (std::array<Point, 4>{Point{100, 50}, Point{120, 30}, Point{180, 30}, Point{200, 50}}));
    EXPECT_EQ(view->handles[0].handle, (Point{120, 30}));
    // Indices the network does not have are dropped.
    EXPECT_EQ(view->selected_vertices, (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(view->selected_segments, (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(view->anchor, 2u);
    // A layer without a network, or none at all, has no view.
    const NodeId rect = add(RectangleKind{}, 0, 0, 10, 10);
    EXPECT_FALSE(canvas_vector_edit_view(*tab().document, rect, {}));
    EXPECT_FALSE(canvas_vector_edit_view(*tab().document, 987654, {}));
}

TEST_F(VectorEdit, SizesFollowSelectionAndHover) {
    const VectorEditOverlay view = *canvas_vector_edit_view(*tab().document, vec, {{0}, {1}, {{0, true}}, 2});
    auto draw = [&](std::optional<VectorHover> hover, bool tangents) {
        CanvasPainter p(canvas_measure_fixed);
        canvas_vector_edit_draw(p, *canvas_map_of(main_window_frame(ui)), engine_tools(ui_engine(ui)).overlay, view, tangents, hover, true);
        return p.shapes();
    };
    // Vertices: a filled square of half size 3.5 with radius 5, blue when selected.
    auto vertex_halves = [&](const std::vector<CanvasShape>& shapes) {
        std::vector<float> out;
        for (const CanvasShape& s : of(shapes, Kind::rect_fill)) out.push_back((s.points[1].x - s.points[0].x) / 2);
        return out;
    };
    const auto plain = draw(std::nullopt, true);
    EXPECT_EQ(vertex_halves(plain), (std::vector<float>{3.5f, 3.5f, 3.5f}));
    const auto fills = of(plain, Kind::rect_fill);
    EXPECT_EQ(fills[0].color, kCanvasAccent);
    EXPECT_EQ(fills[1].color, kCanvasWhite);
    EXPECT_EQ(fills[0].radius, 5);
    // Segments: 3 when selected, 1.5 otherwise.
    std::vector<float> widths;
    for (const CanvasShape& s : of(plain, Kind::cubic)) widths.push_back(s.width);
    EXPECT_EQ(widths, (std::vector<float>{1.5f, 3}));
    // The selected handle is filled blue, with a line from its vertex; the focus vertex gets its ring.
    const auto discs = of(plain, Kind::circle_fill);
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_EQ(discs[0].color, kCanvasAccent);
    EXPECT_EQ(discs[0].radius, 3.5f);
    EXPECT_EQ(std::count_if(plain.begin(), plain.end(),
                            [](const CanvasShape& s) { return s.kind == Kind::circle_stroke && s.radius == 7.5f; }),
              1);

    const struct {
        const char* what;
        VectorHover hover;
        std::vector<float> vertices;
        float handle;
        std::vector<float> segments;
    } cases[] = {
        {"a vertex", VectorHoverVertex{1}, {3.5f, 4.5f, 3.5f}, 3.5f, {1.5f, 3}},
        {"a handle: every vertex keeps 3.5", VectorHoverHandle{0, true}, {3.5f, 3.5f, 3.5f}, 4.5f, {1.5f, 3}},
        {"the other side of the handle's segment", VectorHoverHandle{0, false}, {3.5f, 3.5f, 3.5f}, 3.5f, {1.5f, 3}},
        {"a segment", VectorHoverSegment{0, 0.5}, {3.5f, 3.5f, 3.5f}, 3.5f, {2.5f, 3}},
        {"the selected segment stays 3", VectorHoverSegment{1, 0.5}, {3.5f, 3.5f, 3.5f}, 3.5f, {1.5f, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shapes = draw(c.hover, true);
        EXPECT_EQ(vertex_halves(shapes), c.vertices);
        EXPECT_EQ(of(shapes, Kind::circle_fill).at(0).radius, c.handle);
        std::vector<float> w;
        for (const CanvasShape& s : of(shapes, Kind::cubic)) w.push_back(s.width);
        EXPECT_EQ(w, c.segments);
    }
    // Without tangents (the width tool): no handle discs and no handle lines.
    const auto bare = draw(std::nullopt, false);
    EXPECT_TRUE(of(bare, Kind::circle_fill).empty());
    EXPECT_TRUE(of(bare, Kind::segment).empty());
}

TEST_F(VectorEdit, TheOverlayDrawsTheSessionInsteadOfTheSelectionBox) {
    ToolOverlay& o = engine_tools(ui_engine(ui)).overlay;
    tab().vector_edit->selected_vertices = {0};
    auto shapes = paint();
    EXPECT_EQ(of(shapes, Kind::cubic).size(), 2u);
    EXPECT_EQ(of(shapes, Kind::rect_fill).size(), 3u) << "the vertices only: no selection handles";
    EXPECT_EQ(of(shapes, Kind::circle_fill).size(), 1u) << "the tangent of the selected vertex";
    // The rubber band and the hatched faces belong to the main overlay only.
    o.rubber = OverlayQuad{0, 0, 50, 0};
    o.face = {{{100, 50}, {200, 50}, {200, 150}}};
    shapes = paint();
    EXPECT_GT(std::count_if(shapes.begin(), shapes.end(),
                            [](const CanvasShape& s) { return s.kind == Kind::segment && s.width == 1.25f; }),
              0);
    const long dashes = std::count_if(shapes.begin(), shapes.end(), [](const CanvasShape& s) {
        return s.kind == Kind::segment && s.width == 1 && s.points[0].y == 0 && s.points[1].y == 0;
    });
    EXPECT_EQ(dashes, 8) << "50 points of 4-on, 3-off dashes";
    // A further edited layer is drawn as well; the tools' hover counts only for the layer it names.
    const NodeId other = add(three_points(), 400, 300, 100, 100);
    tab().vector_edit->others = {VectorEditLayer{other, {1}, {}}};
    o = ToolOverlay{};
    o.vector_hover = VectorHoverVertex{1};
    o.vector_hover_on = other;
    shapes = paint();
    EXPECT_EQ(of(shapes, Kind::cubic).size(), 4u);
    std::vector<float> halves;
    for (const CanvasShape& s : of(shapes, Kind::rect_fill)) halves.push_back((s.points[1].x - s.points[0].x) / 2);
    EXPECT_EQ(halves, (std::vector<float>{3.5f, 4.5f, 3.5f, 3.5f, 3.5f, 3.5f})) << "the other layer first";
    // The width tool shows no tangent handles.
    tab().vector_edit->tool = kVectorToolWidth;
    EXPECT_TRUE(of(paint(), Kind::circle_fill).empty());
}

// The box of two or more selected points with its size, the width tool's markers for a layer with
// width points (the selected one filled), and the stripes of a selected filled region.
TEST_F(VectorEdit, ThePointsBoxTheWidthMarkersAndTheRegionStripes) {
    auto texts = [](const std::vector<CanvasShape>& shapes) {
        std::vector<std::string> out;
        for (const CanvasShape& s : shapes)
            if (s.kind == Kind::text) out.push_back(s.text);
        return out;
    };
    tab().vector_edit->selected_vertices = {1};
    EXPECT_TRUE(texts(paint()).empty()) << "one point has no box";
    tab().vector_edit->selected_vertices = {1, 2};
    EXPECT_EQ(texts(paint()), std::vector<std::string>{"0 × 100"});
    // Points selected in a further layer too: no box.
    const NodeId other = add(three_points(), 400, 300, 100, 100);
    tab().vector_edit->others = {VectorEditLayer{other, {1}, {}}};
    EXPECT_TRUE(texts(paint()).empty());
    tab().vector_edit->others.clear();

    // Width points: a marker of three discs (the point and its two sides) per point and centre line.
    Node& layer = *doc_node_mut_opt(doc_mut(tab()), vec);
    layer.stroke_mut().weight = 10;
    layer.stroke_mut().width_profile = WidthProfile{{{0, 1, 0}, {0.5, 2, 0}, {1, 1, 0}}};
    tab().vector_edit->tool = kVectorToolWidth;
    tab().vector_edit->width_point = 1;
    auto shapes = paint();
    const auto discs = of(shapes, Kind::circle_fill);
    EXPECT_GE(discs.size(), 9u);
    EXPECT_EQ(discs.size() % 9, 0u);
    EXPECT_EQ(std::count_if(discs.begin(), discs.end(), [](const CanvasShape& s) { return s.color == kCanvasAccent; }),
              static_cast<long>(discs.size() / 9))
        << "the selected point filled";
    EXPECT_TRUE(texts(shapes).empty()) << "no points box with the width tool";

    // A selected region of a closed square: its stripes are drawn under the points.
    tab().vector_edit->tool = 0;
    VectorKind square;
    square.network.vertices = {at(0, 0), at(100, 0), at(100, 100), at(0, 100)};
    square.network.segments = {Segment{0, 1, {}, {}}, Segment{1, 2, {}, {}}, Segment{2, 3, {}, {}}, Segment{3, 0, {}, {}}};
    Region r;
    r.loops = {{0, 1, 2, 3}};
    square.network.regions = {r};
    const NodeId sq = add(square, 300, 100, 100, 100);
    doc_node_mut_opt(doc_mut(tab()), sq)->set_fills({doc_solid_paint(Color{0.5f, 0.5f, 0.5f, 1})});
    tab().vector_edit->node = sq;
    tab().vector_edit->selected_vertices.clear();
    const auto before = of(paint(), Kind::segment).size();
    tab().vector_edit->regions = {0};
    EXPECT_GT(of(paint(), Kind::segment).size(), before + 10) << "stripes across the region";
}

TEST_F(VectorEdit, AVertexThatIsNoNumberDrawsNothingOfItsOwn) {
    VectorKind broken = three_points();
    broken.network.vertices[2].x = std::numeric_limits<double>::quiet_NaN();
    broken.network.vertices[1].y = 1e300;
    const NodeId v = add(broken, 0, 0, 100, 100);
    tab().vector_edit->node = v;
    const auto shapes = paint();
    // Only vertex 0 is drawn; both segments touch a broken vertex.
    EXPECT_EQ(of(shapes, Kind::rect_fill).size(), 1u);
    EXPECT_TRUE(of(shapes, Kind::cubic).empty());
    for (const CanvasShape& s : shapes)
        for (UiVec2 p : s.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
}  // namespace zelto::shell
