// Layers rebuilt from their geometry: fitting paths, outline stroke, flatten, join, reverse, simplify,
// offset and rasterize, each through the executor.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine_test_support.hpp"
#include "vector_chain.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "areas/vector/vector_layers.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::error_text;
using test::PageFixture;

constexpr double kEps = 1e-6;

// Layers are built straight in the tab's document; what is under test goes through the executor,
// apart from the few tests that call a cmd_ function directly.
struct VectorOps : PageFixture {
    NodeId vector(VectorNetwork net, double w = 100, double h = 100, NodeId parent = 0) {
        return test::add_node(doc_mut(tab()), VectorKind{std::move(net)}, "Path", 0, 0, w, h, parent);
    }
    // Replaces all strokes of the layer by one red paint. With visible false the stroke is still
    // in the list, with its weight, but paints nothing.
    void stroke(NodeId id, double weight, StrokeAlignment align, bool visible = true) {
        Paint p = doc_solid_paint(Color{1, 0, 0, 1});
        p.visible = visible;
        edit(id).set_strokes({p});
        edit(id).stroke_mut().weight = weight;
        edit(id).stroke_mut().align = align;
    }
    static Json targets(const std::vector<NodeId>& list) { return args_of({{"ids", ids(list)}}); }
    const VectorNetwork& net(NodeId id) { return node(id).as<VectorKind>()->network; }
    std::vector<NodeId> page_children() { return node(page).children; }
};

TEST(VectorFromPath, FitsTheBoxAndFollowsTheBaseAxes) {
    BezPath p;
    p.move_to({10, 20});
    p.line_to({110, 20});
    p.line_to({110, 70});
    p.close_path();
    // The path spans x 10 to 110 and y 20 to 70, so the box is 100 × 50 and the points are moved
    // by (-10, -20), which puts the first one at 0, 0.
    const FittedPath fit = cmd_vector_from_path(p, WindingRule::evenOdd);
    EXPECT_EQ(fit.network.vertices.front().x, 0);
    EXPECT_EQ(fit.network.vertices.front().y, 0);
    EXPECT_EQ(fit.w, 100);
    EXPECT_EQ(fit.h, 50);
    ASSERT_EQ(fit.network.regions.size(), 1u);
    EXPECT_EQ(fit.network.regions[0].winding, WindingRule::evenOdd);
    // The offset taken out of the points comes back in the transform; without it the layer would
    // jump to its parent's origin.
    EXPECT_EQ(cmd_fitted_transform(Affine{}, fit), Affine::translate(10, 20));
    // A quarter-turned base moves the origin along its own axes.
    BezPath q;
    q.move_to({10, 0});
    q.line_to({20, 5});
    // This base maps (x, y) to (-y, x). The path's box starts at (10, 0), which lands on (0, 10);
    // adding the offset without turning it would give (10, 0).
    const Affine turned = cmd_fitted_transform(Affine{{0, 1, -1, 0, 0, 0}}, cmd_vector_from_path(q, WindingRule::nonZero));
    EXPECT_NEAR(turned.e(), 0, kEps);
    EXPECT_NEAR(turned.f(), 10, kEps);
    // Curve extremes count, not the control points.
    BezPath c;
    c.move_to({0, 0});
    c.cubic_to({0, 100}, {100, 100}, {100, 0});
    // The curve peaks at t = 0.5, where the two middle control points weigh 3/8 each: 37.5 + 37.5
    // = 75. A box around the control points would be 100 high.
    EXPECT_NEAR(cmd_vector_from_path(c, WindingRule::nonZero).h, 75, kEps);
    // An empty path has no box to fit: the network stays empty, the size is 0 and the base
    // transform comes back as it was.
    const FittedPath none = cmd_vector_from_path(BezPath{}, WindingRule::nonZero);
    EXPECT_TRUE(none.network.vertices.empty());
    EXPECT_EQ(none.w, 0);
    EXPECT_EQ(cmd_fitted_transform(Affine{}, none), Affine{});
}

TEST_F(VectorOps, ReplacingTakesTheSourcesPlaceWithItsSubtree) {
    const NodeId a = rect(0, 0, 10, 10);
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 50, 50);
    const NodeId inner = rect(0, 0, 5, 5, frame);
    Document& d = doc_mut(tab());
    const NodeId nid = *doc_alloc_node_id(d);
    const NodeId removed[] = {frame};
    // The layer that marks the place is itself on the removed list, so its position has to outlast
    // its removal: the frame came second, after a, and so does the new layer. The frame's child
    // goes with it although the list does not name it.
    auto made = cmd_replace_layer(d, doc_node_new_owned(nid, RectangleKind{}, "New", 1, 1), frame, removed);
    ASSERT_TRUE(made);
    EXPECT_EQ(page_children(), (std::vector<NodeId>{a, *made}));
    EXPECT_EQ(doc_node(doc(), inner), nullptr);
}

// Four targets for three outcomes: a filled shape stays and is grouped with its outline, a shape
// without fills is replaced by its outline, and one whose only stroke is hidden is passed over.
TEST_F(VectorOps, OutlineStrokeGroupsFilledShapesAndReplacesTheRest) {
    const NodeId filled = rect(0, 0, 100, 50);
    stroke(filled, 4, StrokeAlignment::Inside);
    edit(filled).styles_mut().stroke = "S:1";
    const NodeId filled2 = rect(200, 0, 100, 50);
    stroke(filled2, 4, StrokeAlignment::Inside);
    const NodeId bare = rect(0, 100, 100, 50);
    stroke(bare, 4, StrokeAlignment::Inside);
    edit(bare).set_fills({});
    edit(bare).opacity = 0.5f;
    // This layer has no fill and will be replaced, so opacity and lock are set to values that must
    // turn up on its outline.
    edit(bare).locked = true;
    const NodeId hidden = rect(0, 300, 10, 10);
    stroke(hidden, 2, StrokeAlignment::Center, false);

    const Json r = run("vector.outlineStroke", targets({filled, filled2, bare, hidden}));
    // The hidden stroke yields no outline, so its layer adds no id to the answer.
    ASSERT_EQ(r["ids"].size(), 3u);
    // Every filled target is grouped with its outline, not only the first.
    for (int i = 0; i < 2; ++i) {
        const Node& g = node(r["ids"][i].get<NodeId>());
        ASSERT_TRUE(g.is<GroupKind>());
        ASSERT_EQ(g.children.size(), 2u);
        const Node& kept = node(g.children[0]);
        const Node& ring = node(g.children[1]);
        EXPECT_TRUE(kept.strokes().empty());
        EXPECT_FALSE(kept.styles().stroke.has_value());  // the stroke style would paint it back
        EXPECT_EQ(ring.fills().size(), 1u);
        EXPECT_EQ(g.name, kept.name);
        // An inside stroke ends at the shape's own edge, so the outline is 100 wide; a centred
        // stroke of 4 would make it 104.
        EXPECT_NEAR(ring.width, 100, kEps);
    }
    // The outline is painted by filling it, so the stroke's style reference becomes its fill
    // style.
    EXPECT_EQ(node(node(r["ids"][0].get<NodeId>()).children[1]).styles().fill, "S:1");
    const Node& ring = node(r["ids"][2].get<NodeId>());
    EXPECT_TRUE(ring.is<VectorKind>());
    EXPECT_EQ(ring.opacity, 0.5f);
    EXPECT_TRUE(ring.locked);
    EXPECT_EQ(doc_node(doc(), bare), nullptr);
    EXPECT_TRUE(node(hidden).strokes().size() == 1);
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{r["ids"][0].get<NodeId>(), r["ids"][1].get<NodeId>(),
                                                    r["ids"][2].get<NodeId>()}));
}

// The outline of an inside or outside stroke is the ring the stroke paints, hole and all: its area
// (counted on a grid under the outline's own winding rule) and a point in the hole tell.
TEST_F(VectorOps, OutlineStrokeOfInsideAndOutsideStrokesIsTheRing) {
    // An ellipse's stroke runs between it and the ellipse whose half axes are one weight shorter
    // (inside) or longer (outside).
    const double pi = std::numbers::pi;
    // One shape and alignment, with the area its stroke of weight 4 must cover.
    struct Case {
        const char* what;
        bool ellipse;
        StrokeAlignment align;
        double area;  // the painted ring
        bool hole;
    };
    for (const Case& c : {
             // The base is 100 × 50 = 5000. Inside, the inner edge moves in by 4 on each side to
             // 92 × 42, which leaves a ring of 5000 - 3864 = 1136. Outside, the outer edge is 108
             // × 58 with square corners. Centred, the edges lie 2 out and 2 in, at 104 × 54 and 96
             // × 46.
             Case{"rectangle inside", false, StrokeAlignment::Inside, 5000 - 92 * 42, true},
             Case{"rectangle outside", false, StrokeAlignment::Outside, 108 * 58 - 5000, true},
             Case{"rectangle centre", false, StrokeAlignment::Center, 104 * 54 - 96 * 46, true},
             Case{"ellipse inside", true, StrokeAlignment::Inside, pi * (50 * 25 - 46 * 21), true},
             Case{"ellipse outside", true, StrokeAlignment::Outside, pi * (54 * 29 - 50 * 25), true},
         }) {
        // gtest runs SetUp once for a whole test, so the loop calls it again for each case.
        SetUp();
        const NodeId shape = c.ellipse ? test::add_node(doc_mut(tab()), EllipseKind{}, "E", 0, 0, 100, 50)
                                       : rect(0, 0, 100, 50);
        stroke(shape, 4, c.align);
        // Without fills the shape is replaced by its outline alone. A filled one would come back
        // as a group, and the network could not be read from the returned layer.
        edit(shape).set_fills({});
        const Json r = run("vector.outlineStroke", targets({shape}));
        ASSERT_EQ(r["ids"].size(), 1u) << c.what;
        const Node& out = node(r["ids"][0].get<NodeId>());
        const VectorNetwork& v = out.as<VectorKind>()->network;
        ASSERT_EQ(v.regions.size(), 1u) << c.what;
        const BezPath region = *doc_region_path(v, 0);
        const bool even_odd = v.regions[0].winding == WindingRule::evenOdd;
        // Two loops running the same way give the hole a winding of 2: empty under even-odd,
        // filled under non-zero. Only the region's own rule tells what is painted. Comparing the
        // remainder with 0 rather than 1 also covers negative windings.
        auto covered = [&](Point p) {
            const int w = path_winding(region, p);
            return even_odd ? (w % 2) != 0 : w != 0;
        };
        // Samples sit in the middle of cells 0.25 wide, at 0.125, 0.375 and so on, so none falls
        // on a rectangle's edges, which lie at whole units. Each hit counts for 0.0625.
        constexpr double kStep = 0.25;
        double area = 0;
        for (double y = kStep / 2; y < out.height; y += kStep)
            for (double x = kStep / 2; x < out.width; x += kStep)
                if (covered({x, y})) area += kStep * kStep;
        // One percent of the ring is about 11 to 14 units for these shapes. A filled hole would
        // add thousands, and rounded corners on the outside rectangle would lose more than its
        // slack.
        EXPECT_NEAR(area, c.area, c.area * 0.01) << c.what;
        // The shape's middle, in the outline's own units, is the ring's hole.
        const Point middle{50 - out.transform.e(), 25 - out.transform.f()};
        EXPECT_EQ(covered(middle), !c.hole) << c.what;
    }
}

// An open path has no inside, so a stroke set to Inside is still outlined evenly on both sides of
// the line.
TEST_F(VectorOps, OutlineStrokeOfOpenPathsIgnoresAlignmentAndKeepsHiddenPaints) {
    const NodeId path = vector(test::vector_chain({{0, 0}, {100, 0}}, {{0, 1}}), 100, 0);
    stroke(path, 10, StrokeAlignment::Inside);
    Paint off = doc_solid_paint(Color{0, 0, 1, 1});
    off.visible = false;
    // The hidden blue goes in front of the visible red, so the outline's fills show both that a
    // hidden paint survives and that the order holds.
    edit(path).strokes_mut().insert(edit(path).strokes_mut().begin(), off);
    const Json r = run("vector.outlineStroke", targets({path}));
    ASSERT_EQ(r["ids"].size(), 1u);
    const Node& out = node(r["ids"][0].get<NodeId>());
    EXPECT_NEAR(out.height, 10, kEps);  // centred: 5 on each side
    EXPECT_NEAR(out.transform.f(), -5, kEps);
    ASSERT_EQ(out.fills().size(), 2u);
    EXPECT_FALSE(out.fills()[0].visible);
    // With no stroke to outline, the command succeeds with an empty list rather than being
    // refused.
    EXPECT_EQ(run("vector.outlineStroke", targets({rect(0, 0, 5, 5)}))["ids"], Json::array());
}

TEST_F(VectorOps, FlattenMergesTargetsAboveTheLastAndTakesTheFirstsLook) {
    const NodeId a = rect(0, 0, 10, 10);
    edit(a).blend = BlendMode::passThrough;
    edit(a).stroke_mut().align = StrokeAlignment::Inside;
    const NodeId b = rect(20, 0, 10, 10);
    const NodeId top = rect(50, 50, 5, 5);
    // The targets are listed against their page order. The merged layer takes the place of b, the
    // upper one, and so stays below top.
    const Json r = run("vector.flatten", targets({b, a}));
    const NodeId made = r["id"].get<NodeId>();
    EXPECT_EQ(page_children(), (std::vector<NodeId>{made, top}));
    const Node& v = node(made);
    // The pass-through blend and the inside alignment set on a must not reach the merged layer,
    // which comes out normal and centred.
    EXPECT_EQ(v.blend, BlendMode::normal);
    EXPECT_EQ(v.stroke().align, StrokeAlignment::Center);
    EXPECT_EQ(v.fills(), node(made).fills());
    // The rectangles cover x 0 to 10 and 20 to 30, and the box spans both with the gap between
    // them.
    EXPECT_NEAR(v.width, 30, kEps);
    EXPECT_EQ(v.as<VectorKind>()->network.regions.at(0).winding, WindingRule::nonZero);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{made});
}

TEST_F(VectorOps, FlattenFillsAndRefusals) {
    const NodeId g = test::add_node(doc_mut(tab()), GroupKind{}, "G", 0, 0, 10, 10);
    rect(0, 0, 10, 10, g);
    // bool.flatten leads to the same command as vector.flatten, which is why the refusal further
    // down names vector.flatten. Flattening a group gives a layer with a single grey fill.
    const NodeId made = run("bool.flatten", targets({g}))["id"].get<NodeId>();
    ASSERT_EQ(node(made).fills().size(), 1u);
    EXPECT_EQ(std::get<SolidPaint>(node(made).fills()[0].kind).color, (Color{217.0f / 255, 217.0f / 255, 217.0f / 255, 1}));

    const NodeId empty = test::add_node(doc_mut(tab()), GroupKind{}, "E", 0, 0, 10, 10);
    const auto before = tab().document;
    // An empty group has no geometry. That is refused as not available right now, while a page
    // among the targets is refused as an invalid parameter.
    EXPECT_EQ(fail("vector.flatten", targets({empty})), "command `vector.flatten` is not available right now: nothing to flatten");
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(fail("bool.flatten", targets({page})), "invalid parameters for `vector.flatten`: can't flatten a page");

    VectorNetwork eo = test::vector_chain({{0, 0}, {10, 0}, {10, 10}}, {{0, 1}, {1, 2}, {2, 0}});
    eo.regions.push_back(Region{{{0, 1, 2}}, WindingRule::evenOdd});
    const NodeId v = vector(eo, 10, 10);
    const NodeId r = rect(40, 0, 10, 10);
    const NodeId merged = run("vector.flatten", targets({v, r}))["id"].get<NodeId>();
    // The triangle v comes first both in the list and on the page, and its even-odd rule carries
    // over to the merged region. The two plain rectangles of the test before gave non-zero.
    EXPECT_EQ(net(merged).regions.at(0).winding, WindingRule::evenOdd);
}

TEST_F(VectorOps, JoiningOneOpenPathClosesOnlyASimpleChain) {
    // `loop` is the expected region as segment indices, the new segment included, and `closing`
    // holds the new segment's two ends. Both stay empty where the network must not change.
    struct Case {
        const char* what;
        VectorNetwork net;
        bool closes;
        std::vector<std::uint64_t> loop;
        std::pair<std::uint64_t, std::uint64_t> closing;
    };
    // The closing cases have segments 0 and 1, so the added one is 2 and ends the loop. The walk
    // starts at the open end with the lower index. For {2, 1}, {1, 0} that is vertex 0: segment 1
    // leads to 1, segment 0 to 2, and the new one runs from 2 to 0. For {0, 2}, {2, 1} the open
    // ends are 0 and 1, so the new one runs from 1 to 0.
    const std::vector<Case> cases = {
        {"chain in index order", test::vector_chain({{0, 0}, {10, 0}, {10, 10}}, {{0, 1}, {1, 2}}), true, {0, 1, 2}, {2, 0}},
        {"chain walked from its lower end", test::vector_chain({{0, 0}, {10, 0}, {10, 10}}, {{2, 1}, {1, 0}}), true,
         {1, 0, 2}, {2, 0}},
        {"middle vertex last", test::vector_chain({{0, 0}, {10, 0}, {10, 10}}, {{0, 2}, {2, 1}}), true, {0, 1, 2}, {1, 0}},
        {"two vertices", test::vector_chain({{0, 0}, {10, 0}}, {{0, 1}}), false, {}, {}},
        {"branch", test::vector_chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 1}, {1, 2}, {1, 3}}), false, {}, {}},
        {"two pieces", test::vector_chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 1}, {2, 3}}), false, {}, {}},
        {"chain and a loop", test::vector_chain({{0, 0}, {10, 0}, {10, 10}, {20, 0}, {30, 0}, {20, 10}},
                                        {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {5, 3}}),
         false, {}, {}},
        {"index out of range", test::vector_chain({{0, 0}, {10, 0}, {10, 10}}, {{0, 1}, {1, 7}}), false, {}, {}},
    };
    for (const Case& c : cases) {
        const NodeId v = vector(c.net);
        // The answer is ok whether or not the path closes, so only the network tells the two
        // apart.
        EXPECT_EQ(outcome("vector.join", targets({v})), R"({"ok":true})") << c.what;
        const VectorNetwork& n = net(v);
        if (!c.closes) {
            // Counting open ends is not enough to refuse these. The chain beside a loop has just
            // two, 0 and 2, but a walk between them never reaches the loop's three segments. With
            // two vertices, a closing segment would only run back along the first.
            EXPECT_EQ(n, c.net) << c.what;
            continue;
        }
        ASSERT_EQ(n.regions.size(), 1u) << c.what;
        EXPECT_EQ(n.regions[0].loops, std::vector<std::vector<std::uint64_t>>{c.loop}) << c.what;
        // The new segment goes at the end, so the indices of the existing ones still hold.
        EXPECT_EQ(n.segments.back().a, c.closing.first) << c.what;
        EXPECT_EQ(n.segments.back().b, c.closing.second) << c.what;
    }
}

TEST_F(VectorOps, JoinOfSeveralFlattensAndInEditModeJoinsTheSelectedPoints) {
    const NodeId a = rect(0, 0, 10, 10), b = rect(20, 0, 10, 10);
    // Outside edit mode, several targets are flattened into one new vector, whose id is in the
    // answer.
    const Json r = run("vector.smoothJoin", targets({a, b}));
    EXPECT_TRUE(node(r["id"].get<NodeId>()).is<VectorKind>());
    const NodeId v = vector(test::vector_chain({{0, 0}, {10, 0}, {10, 10}}, {{0, 1}, {1, 2}}));
    // With a session on the tab, the same command joins the selected points instead of whole
    // layers.
    tab().vector_edit = VectorEditSession{};
    tab().vector_edit->node = v;
    tab().vector_edit->selected_segments = {1};  // its ends: 1 is not an open end, 2 is
    tab().vector_edit->selected_vertices = {0};
    // Segment 1 brings in vertices 1 and 2, which with 0 makes all three. Vertex 1 already has two
    // segments, so the open ends 0 and 2 are the one pair to join.
    EXPECT_EQ(outcome("vector.join", targets({v})), R"({"join":1})");
    ASSERT_EQ(net(v).segments.size(), 3u);
    EXPECT_EQ(net(v).regions.size(), 1u);  // the two open ends closed the path
    EXPECT_EQ(tab().undo.back().label, "Join selection");
    // The points stay selected, the segment that brought its ends in does not.
    EXPECT_EQ(tab().vector_edit->selected_vertices, std::vector<std::uint64_t>{0});
    EXPECT_TRUE(tab().vector_edit->selected_segments.empty());

    // Two open ends closer than half a unit merge into one point; nothing to join still answers.
    struct Case {
        const char* what;
        std::vector<std::uint64_t> selected;
        const char* answer;
        std::size_t vertices_after;
    };
    // Vertices 0 and 2 lie at x = 0 and 0.3, so they become one point and three vertices turn into
    // two. Vertex 1 is no open end: the answer counts 0 joins and the network keeps its points.
    for (const Case& c : std::vector<Case>{{"ends 0.3 apart", {0, 2}, R"({"join":1})", 2},
                                          {"an inner point alone", {1}, R"({"join":0})", 3}}) {
        const NodeId w = vector(test::vector_chain({{0, 0}, {10, 0}, {0.3, 0}}, {{0, 1}, {1, 2}}));
        // The selection holds bare indices, so it is replaced whenever the session moves to
        // another layer.
        tab().vector_edit->node = w;
        tab().vector_edit->selected_vertices = c.selected;
        tab().vector_edit->selected_segments.clear();
        EXPECT_EQ(outcome("vector.join", targets({w})), c.answer) << c.what;
        EXPECT_EQ(net(w).vertices.size(), c.vertices_after) << c.what;
    }
    tab().vector_edit->node = rect(50, 50, 5, 5);
    // The session's layer decides, not `ids`: v is a vector, but the session now stands on a
    // rectangle. The refusal names vector.join although vector.smoothJoin was run.
    EXPECT_EQ(outcome("vector.smoothJoin", targets({v})), "invalid parameters for `vector.join`: not a vector");
}

TEST_F(VectorOps, ReverseSwapsEveryVectorSegment) {
    VectorNetwork n = test::vector_chain({{0, 0}, {10, 0}}, {{0, 1}});
    n.segments[0].ta = {10, 0};
    n.segments[0].tb = {0, 5};
    const NodeId v = vector(n);
    const NodeId r = rect(0, 0, 5, 5);
    EXPECT_EQ(outcome("vector.reverse", targets({v, r})), R"({"ok":true})");
    // The tangents swap together with the ends they belong to, so the segment keeps its shape and
    // only its direction turns. The rectangle in the same call is passed over without an error.
    EXPECT_EQ(net(v).segments[0], (Segment{1, 0, {0, 5}, {10, 0}}));
}

TEST_F(VectorOps, SimplifyRefitsVectorsOnly) {
    std::vector<Point> pts;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> segs;
    // The points lie on a circle of radius 10,000. Over x = 0 to 100 the arc drops by only about
    // 0.5, less than the tolerance of 2 given below as text, so a few segments can stand in for
    // the 50.
    for (int i = 0; i <= 50; ++i) pts.push_back({i * 2.0, std::sqrt(1e8 - (i * 2.0) * (i * 2.0)) - 1e4});
    for (std::uint64_t i = 0; i < 50; ++i) segs.push_back({i, i + 1});
    const NodeId line = vector(test::vector_chain(pts, segs));
    VectorNetwork eo = test::vector_chain({{0, 0}, {10, 0}, {10, 10}}, {{0, 1}, {1, 2}, {2, 0}});
    eo.regions.push_back(Region{{{0, 1, 2}}, WindingRule::evenOdd});
    const NodeId closed = vector(eo);
    const NodeId r = rect(0, 0, 5, 5);
    const Node rect_before = node(r);
    run("vector.simplify", args_of({{"ids", ids({line, closed, r})}, {"tolerance", "2"}}));
    EXPECT_LT(net(line).segments.size(), 5u);
    // The open line gains no region from being refitted, while the closed triangle keeps its one.
    EXPECT_TRUE(net(line).regions.empty());
    ASSERT_EQ(net(closed).regions.size(), 1u);
    // The refitted region is non-zero although its source was even-odd; for a single loop that
    // does not cross itself both rules fill the same area.
    EXPECT_EQ(net(closed).regions[0].winding, WindingRule::nonZero);
    EXPECT_EQ(node(r), rect_before);
}

TEST_F(VectorOps, OffsetGrowsShrinksAndSkipsWhatItCannotRebuild) {
    struct Case {
        double offset;
        double w, h, x, y;
    };
    // An offset of 10 adds 20 to each size and moves the corner to -10, -10; one of -10 does the
    // reverse. At -30 the height would be 50 - 60, so nothing is left and the box is empty at the
    // origin. At 0 the box stays, but the rectangle still becomes a vector.
    for (const Case& c : std::vector<Case>{{10, 120, 70, -10, -10}, {-10, 80, 30, 10, 10}, {-30, 0, 0, 0, 0}, {0, 100, 50, 0, 0}}) {
        const NodeId r = rect(0, 0, 100, 50);
        run("vector.offset", args_of({{"ids", ids({r})}, {"offset", c.offset}}));
        const Node& n = node(r);
        ASSERT_TRUE(n.is<VectorKind>()) << c.offset;
        EXPECT_NEAR(n.width, c.w, 1e-3) << c.offset;
        EXPECT_NEAR(n.height, c.h, 1e-3) << c.offset;
        EXPECT_NEAR(n.transform.e(), c.x, 1e-3) << c.offset;
        EXPECT_NEAR(n.transform.f(), c.y, 1e-3) << c.offset;
    }
    const NodeId open = vector(test::vector_chain({{0, 0}, {10, 0}, {10, 10}}, {{0, 1}, {1, 2}}));
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 50, 50);
    rect(0, 0, 5, 5, frame);
    // It has no children, so it can only be refused for being a component.
    const NodeId comp = test::add_node(doc_mut(tab()), ComponentKind{}, "C", 0, 0, 50, 50);
    // Each is left alone; with nothing else to offset the command is refused, as a success would say
    // something changed.
    for (NodeId id : {open, frame, comp}) {
        const Node before = node(id);
        EXPECT_EQ(outcome("vector.offset", args_of({{"ids", ids({id})}, {"offset", 5}})),
                  "invalid parameters for `vector.offset`: `ids`: none of these layers can be offset (open paths, "
                  "layers with children and components are left alone)");
        EXPECT_EQ(node(id), before) << id;
    }
    // The open path could not be offset anyway, but the missing `offset` is what gets reported.
    EXPECT_EQ(fail("vector.offset", targets({open})), "invalid parameters for `vector.offset`: `offset` must be a number");
}

// Offset after offset, an ellipse's outline keeps about the points its shape needs (it used to
// double them each time, and past a limit answer ok without a change); an offset the outline can't
// take is refused with a sentence.
TEST_F(VectorOps, OffsetAgainAndAgainKeepsThePointsItsShapeNeedsAndRefusesWhatItCannotTake) {
    const NodeId ring =
        run("shape.ellipse", args_of({{"x", 0}, {"y", 0}, {"width", 100}, {"height", 60}}))["id"].get<NodeId>();
    std::size_t first = 0;
    for (int i = 1; i <= 14; ++i) {
        run("vector.offset", args_of({{"ids", ids({ring})}, {"offset", 2}}));
        const std::size_t points = net(ring).vertices.size();
        if (i == 1) first = points;
        // The bound is measured against the first offset's count and not the step before, so slow
        // growth over the 14 rounds would show as well.
        EXPECT_LE(points, 2 * first) << "offset " << i;
        // Each round adds 2 on every side, so 4 to each size: 156 × 116 after the last. The slack
        // is the same in every round, so errors may not add up over the run.
        EXPECT_NEAR(node(ring).width, 100 + 4 * i, 0.5) << "offset " << i;
        EXPECT_NEAR(node(ring).height, 60 + 4 * i, 0.5) << "offset " << i;
    }
    const DocPtr before = tab().document;
    // The refusal names the layer by id and name, and the outline from the 14 offsets has to stay
    // as it was.
    EXPECT_EQ(fail("vector.offset", args_of({{"ids", ids({ring})}, {"offset", 2147483648.0}})),
              fmt::format("invalid parameters for `vector.offset`: layer {} \"Ellipse\" can't be offset: the outline "
                          "would be too large or too complex",
                          ring));
    EXPECT_EQ(tab().document, before);
}

// A rectangle offset far out is a rounded rectangle: its outline keeps the same few points at any
// distance (it grew with the distance, to 15,000 points at a million, and each later step paid for
// them), and its box is the distance all round.
TEST_F(VectorOps, OffsetFarOutKeepsThePointsOfItsShapeWhateverTheDistance) {
    std::size_t at_two_thousand = 0;
    // 2000 has to come first, as its point count is the measure for the others. That bound says
    // nothing about 2000 itself; the one of 600 does.
    for (const double distance : {2000.0, 10'000.0, 100'000.0, 999'999.0}) {
        const NodeId r = rect(0, 0, 40, 40);
        run("vector.offset", args_of({{"ids", ids({r})}, {"offset", distance}}));
        const std::size_t points = net(r).vertices.size();
        if (distance == 2000.0) at_two_thousand = points;
        EXPECT_LE(points, at_two_thousand + 8) << distance;
        EXPECT_LT(points, 600u) << distance;
        // The slack grows with the distance: 0.2 at 2,000 and about 100 at 999,999.
        EXPECT_NEAR(node(r).width, 40 + 2 * distance, distance * 1e-4) << distance;
        EXPECT_NEAR(node(r).transform.e(), -distance, distance * 1e-4) << distance;
    }
}

// A circle offset far beyond its radius is a circle of the radius and the distance, one closed
// outline; so is a rounded rectangle offset again by far more than its corners' radius.
TEST_F(VectorOps, OffsetOfACurveFarBeyondItsRadiusIsOneOutlineAtTheDistance) {
    // `first` is an offset applied before the one under test, with 0 for none. `circle` picks a
    // circle of radius 20 over a 40 × 40 square.
    struct Case {
        double first, distance;
        bool circle;
    };
    // In the last case the first offset gives the square corners of radius 10,000, and the second
    // has to grow those arcs by about a hundred times their radius.
    for (const Case& c : std::vector<Case>{{0, 1000, true}, {0, 10'000, true}, {0, 999'999, true}, {10'000, 999'999, false}}) {
        const NodeId id = c.circle ? run("shape.ellipse", args_of({{"x", 0}, {"y", 0}, {"width", 40}, {"height", 40}}))["id"].get<NodeId>()
                                   : rect(0, 0, 40, 40);
        if (c.first != 0) run("vector.offset", args_of({{"ids", ids({id})}, {"offset", c.first}}));
        run("vector.offset", args_of({{"ids", ids({id})}, {"offset", c.distance}}));
        // Offsets one after the other add up, so 10,000 and then 999,999 must give the box of a
        // single offset by 1,009,999.
        const double grown = c.first + c.distance;
        const double slack = 1 + grown * 1e-4;
        EXPECT_NEAR(node(id).width, 40 + 2 * grown, slack) << c.distance;
        EXPECT_NEAR(node(id).height, 40 + 2 * grown, slack) << c.distance;
        EXPECT_NEAR(node(id).transform.e(), -grown, slack) << c.distance;
        EXPECT_NEAR(node(id).transform.f(), -grown, slack) << c.distance;
        const VectorNetwork& n = net(id);
        ASSERT_EQ(n.regions.size(), 1u) << c.distance;
        ASSERT_EQ(n.regions[0].loops.size(), 1u) << c.distance;
        // The one loop is as long as the list of segments, so pieces left over outside it would
        // show.
        EXPECT_EQ(n.regions[0].loops[0].size(), n.segments.size()) << c.distance;
        EXPECT_LT(n.vertices.size(), 1000u) << c.distance;
        if (!c.circle) continue;
        // The points count from the layer's box; adding the transform's offset puts them on the
        // page, where the circle's centre is still (20, 20). Each must lie at the radius 20 plus
        // the distance. The square's outline has straight sides and is left out above.
        for (const Vertex& v : n.vertices)
            EXPECT_NEAR(std::hypot(v.x + node(id).transform.e() - 20, v.y + node(id).transform.f() - 20), 20 + grown, slack)
                << c.distance;
    }
    // Shrunk, it keeps the circle left, and past its radius nothing is left.
    for (const double distance : {-15.0, -25.0, -1000.0, -999'999.0}) {
        const NodeId id = run("shape.ellipse", args_of({{"x", 0}, {"y", 0}, {"width", 40}, {"height", 40}}))["id"].get<NodeId>();
        run("vector.offset", args_of({{"ids", ids({id})}, {"offset", distance}}));
        // The radius is 20, so -15 leaves a circle 10 across, while -25 and beyond would turn it
        // negative and count as 0. Then the network must have no region at all.
        const double left = std::max(0.0, 2 * (20 + distance));
        EXPECT_NEAR(node(id).width, left, 0.1) << distance;
        EXPECT_NEAR(node(id).height, left, 0.1) << distance;
        EXPECT_EQ(net(id).regions.size(), left > 0 ? 1u : 0u) << distance;
    }
}

TEST_F(VectorOps, RasterizeReplacesLayersByImagesOnTheirVisualBox) {
    const NodeId r = rect(10, 20, 100, 50);
    // Without a `scale` the image is drawn at 2: the layer keeps its 100 × 50 units and its place,
    // while the image has 200 × 100 pixels.
    const NodeId made = run("object.rasterize", targets({r}))["ids"][0].get<NodeId>();
    const Node& img = node(made);
    EXPECT_EQ(img.name, "Rectangle");
    EXPECT_EQ(img.width, 100);
    EXPECT_EQ(img.transform, Affine::translate(10, 20));
    const auto& paint = std::get<ImagePaint>(img.fills().at(0).kind);
    // The fill holds only a key; the image's pixel size is in the document's image index.
    const ImageEntry& entry = doc().image_index->at(paint.image);
    EXPECT_EQ(entry.width, 200u);
    EXPECT_EQ(entry.height, 100u);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{made});

    struct Case {
        Json scale;
        std::uint32_t w;
    };
    // A number given as text counts as that number, and null counts as no scale, so the default of
    // 2 makes the image 200 wide.
    for (const Case& c : std::vector<Case>{{0.5, 50}, {"1", 100}, {nullptr, 200}}) {
        const NodeId s = rect(0, 0, 100, 50);
        const NodeId m = run("object.rasterize", args_of({{"ids", ids({s})}, {"scale", c.scale}}))["ids"][0].get<NodeId>();
        EXPECT_EQ(doc().image_index->at(std::get<ImagePaint>(node(m).fills()[0].kind).image).width, c.w) << c.scale.dump();
    }
}

TEST_F(VectorOps, RasterizeLimitsAndRefusals) {
    const NodeId small = rect(0, 0, 10, 10);
    // Past a limit the command is refused whole and draws nothing: no layer is skipped with an ok.
    struct Case {
        std::vector<NodeId> targets;
        Json scale;
        std::string refusal;  // after "invalid parameters for `object.rasterize`: "
    };
    const NodeId wide = rect(0, 0, 10000, 10);  // 20,000 pixels wide at scale 2
    const NodeId big = rect(0, 0, 3000, 3000);  // 36 million pixels at scale 2
    const NodeId icon = rect(0, 0, 100, 100);
    std::vector<NodeId> many;
    // Each stays well below the limit of 16 million for one image, so only the sum of 20 million
    // can bring the refusal.
    for (int i = 0; i < 5; ++i) many.push_back(rect(0, 0, 1000, 1000));  // 4 million pixels each at scale 2
    const std::string past = " million pixels (16384 on a side): pass a lower `scale`";
    // The wide layer has just 400,000 pixels and fails on its side of 20,000; the big one stays
    // within 16,384 on a side and fails on its 36 million. Each is paired with a small layer, once
    // after it and once before, and the message must name the one that is too large. At 64.5 and
    // 1e308 the scale itself is refused, before any image size is mentioned.
    for (const Case& c : std::vector<Case>{
             {{wide, small}, nullptr, fmt::format("layer {} would be an image of 20000 × 20 pixels, past the limit of 16{}", wide, past)},
             {{small, big}, nullptr, fmt::format("layer {} would be an image of 6000 × 6000 pixels, past the limit of 16{}", big, past)},
             {{icon}, 64, fmt::format("layer {} would be an image of 6400 × 6400 pixels, past the limit of 16{}", icon, past)},
             {many, nullptr, "the images would be too large together: pass a lower `scale`"},
             {{small}, 64.5, "`scale` must be at most 64"},
             {{small}, 1e308, "`scale` must be at most 64"},
             // Not above 0, or no number: the image came at scale 1, with ok.
             {{small}, 0, "`scale` must be above 0"},
             {{small}, -3, "`scale` must be above 0"},
             {{small}, "1px", "`scale` must be a number"},
             {{small}, true, "`scale` must be a number"},
             {{small, page}, nullptr, "page"},
         }) {
        Json args = targets(c.targets);
        // A null scale here leaves the key out, so these cases run at the default scale.
        if (!c.scale.is_null()) args["scale"] = c.scale;
        const auto before = tab().document;
        const std::size_t depth = tab().undo.size();
        EXPECT_EQ(err("object.rasterize", args), "invalid parameters for `object.rasterize`: " + c.refusal) << args;
        EXPECT_EQ(tab().document, before) << args;
        // A refused command must not leave an undo step either, or the next undo would appear to
        // do nothing.
        EXPECT_EQ(tab().undo.size(), depth) << args;
    }
    // At the largest scale, within the limit: the image is drawn at that scale.
    const NodeId m = run("object.rasterize", args_of({{"ids", ids({small})}, {"scale", 64}}))["ids"][0].get<NodeId>();
    // 10 units at 64 pixels each give 640, so the top scale is itself allowed.
    EXPECT_EQ(doc().image_index->at(std::get<ImagePaint>(node(m).fills()[0].kind).image).width, 640u);
    // Nothing made is no success: in a frame scaled to nothing there is no place for the image.
    const NodeId flat = run("frame.create", args_of({{"x", 0}, {"y", 0}, {"width", 50}, {"height", 50}}))["id"].get<NodeId>();
    const NodeId inside = rect(0, 0, 10, 10, flat);
    // The all-zero matrix maps every point to the origin and has no inverse, so no transform
    // inside the frame could put an image where the layer is drawn.
    edit(flat).transform = Affine{{0, 0, 0, 0, 0, 0}};
    const auto before = tab().document;
    EXPECT_EQ(err("object.rasterize", targets({inside})),
              "command `object.rasterize` is not available right now: the layers draw nothing to rasterize");
    EXPECT_EQ(tab().document, before);
}

}  // namespace
}  // namespace zelto
