// Width points of vector edit mode (the command, the hover marker, what a press of the width tool
// is on) and the paint bucket, through the executor where they are commands.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_test_support.hpp"
#include "vector_chain.hpp"
#include "vector_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_faces.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "areas/vector/width_edit.hpp"
#include "zelto/engine/vector/width_markers.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {
namespace {

using test::args_of;

struct VecWidthPaint : test::PageFixture {
    NodeId line(double weight) {
        const NodeId v = test::add_node(doc_mut(tab()), VectorKind{test::vector_chain({{0, 0}, {100, 0}}, {{0, 1}})},
                                        "Path", 0, 0, 100, 100);
        edit(v).stroke_mut().weight = weight;
        return v;
    }
    NodeId shape(VectorNetwork net) {
        const NodeId v = test::add_node(doc_mut(tab()), VectorKind{std::move(net)}, "Path", 0, 0, 100, 100);
        edit(v).set_fills({});
        return v;
    }
    const VectorNetwork& net(NodeId id) { return node(id).as<VectorKind>()->network; }
    std::vector<WidthPoint> points(NodeId id) {
        const auto& p = node(id).stroke().width_profile;
        return p ? p->points : std::vector<WidthPoint>{};
    }
};


TEST_F(VecWidthPaint, AddingWidthPoints) {
    struct Case {
        const char* args;
        double weight;
        WidthPoint want;
    };
    for (const Case& c : std::to_array<Case>({
             {R"({"t": 0.5})", 4, {0.5, 1, 0}},
             {R"({"t": 0.5, "width": 10})", 4, {0.5, 2.5, 0}},
             {R"({"t": 0.5, "width": 10, "side": "RIGHT"})", 4, {0.5, 3, 2.0 / 3}},  // L 1, R 5
             {R"({"t": 0.5, "width": 10})", 0, {0.5, 1, 0}},                        // no weight: the current width
             {R"({"t": 0.5, "scale": 2, "width": 100})", 4, {0.5, 2, 0}},
             {R"({"t": 3, "scale": null})", 4, {1, 1, 0}},
         })) {
        const NodeId v = line(c.weight);
        run("vector.edit.begin", args_of({{"id", v}}));
        const Json got = run("vector.edit.widthPoint", json_parse(c.args));
        const std::size_t at = c.want.t == 1 ? 2 : 1;
        EXPECT_EQ(got, args_of({{"index", at}, {"points", 3}})) << c.args;
        ASSERT_EQ(points(v).size(), 3u) << c.args;
        EXPECT_DOUBLE_EQ(points(v)[at].t, c.want.t) << c.args;
        EXPECT_DOUBLE_EQ(points(v)[at].scale, c.want.scale) << c.args;
        EXPECT_NEAR(points(v)[at].bias, c.want.bias, 1e-12) << c.args;
        EXPECT_EQ(tab().vector_edit->width_point, at) << c.args;
        EXPECT_EQ(tab().undo.back().label, "Width point");
        run("vector.edit.end");
    }
}

TEST_F(VecWidthPaint, SettingAndRemovingWidthPoints) {
    const NodeId v = line(4);
    run("vector.edit.begin", args_of({{"id", v}}));
    const std::string bad = "invalid parameters for `vector.edit.widthPoint`: ";
    EXPECT_EQ(fail("vector.edit.widthPoint", args_of({{"action", "set"}})),
              bad + "the stroke has no width points (add one first)");
    EXPECT_EQ(fail("vector.edit.widthPoint", args_of({{"action", "shrink"}})),
              bad + "the stroke has no width points (add one first)");
    EXPECT_EQ(fail("vector.edit.widthPoint", Json::object()), bad + "`t` must be a number");
    EXPECT_EQ(fail("vector.edit.widthPoint", args_of({{"side", "top"}, {"action", "shrink"}})), bad + "side: left|right");

    edit(v).stroke_mut().width_profile = WidthProfile{{{0, 1, 0}, {0.5, 1, 0}, {0.7, 1, 0}}};
    EXPECT_EQ(fail("vector.edit.widthPoint", args_of({{"action", "shrink"}})), bad + "action: add|set|remove");
    EXPECT_EQ(fail("vector.edit.widthPoint", args_of({{"action", "remove"}, {"index", 5}})), bad + "no such width point");
    EXPECT_EQ(fail("vector.edit.widthPoint", args_of({{"action", "set"}, {"index", -1}})), bad + "`index` out of range");

    // Without an action an index means set; a move stays between the neighbours.
    EXPECT_EQ(run("vector.edit.widthPoint", args_of({{"index", 1}, {"t", 0.9}})), args_of({{"index", 1}, {"points", 3}}));
    EXPECT_DOUBLE_EQ(points(v)[1].t, 0.7);
    run("vector.edit.widthPoint", args_of({{"action", "move"}, {"index", 0}, {"t", -3}, {"scale", 2000}}));
    EXPECT_EQ(points(v)[0], (WidthPoint{0, 1000, 0}));
    // With a side and no value the point only moves; with a value that side changes.
    run("vector.edit.widthPoint", args_of({{"index", 2}, {"t", 0.8}, {"side", "left"}}));
    EXPECT_EQ(points(v)[2], (WidthPoint{0.8, 1, 0}));
    run("vector.edit.widthPoint", args_of({{"index", 2}, {"side", "left"}, {"scale", 3}}));
    EXPECT_EQ(points(v)[2], (WidthPoint{0.8, 2, -0.5}));  // L 3, R 1

    run("vector.edit.widthPoint", args_of({{"action", "delete"}, {"index", 0}}));
    run("vector.edit.widthPoint", args_of({{"action", "remove"}, {"index", 0}}));
    EXPECT_EQ(run("vector.edit.widthPoint", args_of({{"action", "remove"}, {"index", 0}})),
              args_of({{"index", nullptr}, {"points", 0}}));
    EXPECT_FALSE(node(v).stroke().width_profile);
    EXPECT_FALSE(tab().vector_edit->width_point);
}

TEST_F(VecWidthPaint, WhatAWidthToolPressIsOn) {
    // A line along +x: right of travel is +y. One even point at the middle, its handles 8 out.
    struct Case {
        Point press;
        double weight;
        double zoom;
        WidthHit want;
    };
    for (const Case& c : std::to_array<Case>({
             {{50, 7}, 10, 1, {1, true, 0, 0}},
             {{50, -7.5}, 10, 1, {1, false, 0, 0}},
             {{50, 4}, 10, 1, {1, true, 0, 0}},  // as near the handle as the centre: the handle
             {{51, 0}, 10, 1, {0, false, 0, 0}},
             {{20, 4.5}, 10, 1, {2, true, 0, 0.2}},   // within 6 pixels of the centre line
             {{20, -15}, 40, 1, {2, false, 0, 0.2}},  // within half of a thick stroke
             {{20, -15}, 10, 1, {}},
             {{20, 4.5}, 10, 4, {2, true, 0, 0.2}},  // half width 5 beats 1.5 pixels at zoom 4
             {{20, 4.5}, 2, 4, {}},
         })) {
        const NodeId v = line(c.weight);
        edit(v).stroke_mut().width_profile = WidthProfile{{{0.5, 1, 0}}};
        const WidthHit got = vec_width_hit_test(doc(), test::session_on(v), c.press.x, c.press.y, c.zoom);
        EXPECT_EQ(got.kind, c.want.kind) << c.press.x << " " << c.press.y << " weight " << c.weight;
        EXPECT_EQ(got.side, c.want.side) << c.press.x << " " << c.press.y;
        EXPECT_EQ(got.index, c.want.index);
        EXPECT_NEAR(got.t, c.want.t, 1e-9);
    }
    // A layer without an outline has nothing to press on.
    const NodeId empty = shape(VectorNetwork{});
    EXPECT_EQ(vec_width_hit_test(doc(), test::session_on(empty), 0, 0, 1).kind, 255);
}

TEST_F(VecWidthPaint, TheHoverMarkerAndTheSideOfThePointer) {
    const NodeId v = line(10);
    const VectorEditSession s = test::session_on(v);
    // No width points: the even width of the stroke, handles at least 8 screen pixels out.
    for (auto [zoom, out] : std::to_array<std::pair<double, double>>({{1, 8}, {0.5, 16}})) {
        const auto m = vec_width_hover_marker(doc(), s, 0.25, zoom);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].index, kNoWidthIndex);
        EXPECT_EQ(m[0].at, (Point{25, 0}));
        EXPECT_DOUBLE_EQ(m[0].width, 10);
        EXPECT_DOUBLE_EQ(m[0].sides[0].y, out);
        EXPECT_DOUBLE_EQ(m[0].sides[1].y, -out);
        EXPECT_FALSE(m[0].one_sided);
    }
    edit(v).stroke_mut().width_profile = WidthProfile{{{0.5, 2, 0.5}}};  // L 1, R 3
    const auto m = vec_width_hover_marker(doc(), s, 0.5, 1);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_DOUBLE_EQ(m[0].width, 20);
    EXPECT_DOUBLE_EQ(m[0].sides[0].y, 15);
    EXPECT_DOUBLE_EQ(m[0].sides[1].y, -8);
    EXPECT_TRUE(m[0].one_sided);

    const auto centre = vec_stroke_centerline(doc(), v);
    ASSERT_TRUE(centre);
    EXPECT_EQ(vec_width_side_at(centre->polylines, 0.5, {50, 0}), true);  // on the line: right
    EXPECT_EQ(vec_width_side_at(centre->polylines, 0.5, {50, -1}), false);
    EXPECT_EQ(vec_width_side_at({}, 0.5, {50, 0}), std::nullopt);
}

TEST_F(VecWidthPaint, PaintingClosedAreas) {
    const NodeId v = shape(test::vector_square(0, 0, 10));
    Paint hidden = doc_solid_paint(Color{1, 0, 0, 1});
    hidden.visible = false;
    edit(v).set_fills({hidden});
    run("vector.edit.begin", args_of({{"id", v}}));
    const std::string bad = "invalid parameters for `vector.edit.paint`: click inside a closed area";
    const DocPtr before = tab().document;
    EXPECT_EQ(fail("vector.edit.paint", args_of({{"x", 50}, {"y", 50}})), bad);
    EXPECT_EQ(fail("vector.edit.paint", json_parse(R"({"points": []})")), bad);
    EXPECT_EQ(fail("vector.edit.paint", args_of({{"y", 5}})), "invalid parameters for `vector.edit.paint`: `x` must be a number");
    EXPECT_TRUE(engine_document_eq(*before, doc()));

    // `points` that is no array leaves the single point.
    EXPECT_EQ(run("vector.edit.paint", json_parse(R"({"points": "x", "x": 5, "y": 5})")), args_of({{"filled", true}}));
    ASSERT_EQ(net(v).regions.size(), 1u);
    EXPECT_EQ(net(v).regions[0].winding, WindingRule::nonZero);
    ASSERT_EQ(node(v).fills().size(), 1u);  // the hidden fill gave way to the visible grey
    EXPECT_TRUE(node(v).fills()[0].visible);
    EXPECT_EQ(std::get<SolidPaint>(node(v).fills()[0].kind).color, (Color{0xD9 / 255.0F, 0xD9 / 255.0F, 0xD9 / 255.0F, 1}));
    EXPECT_EQ(tab().undo.back().label, "Paint bucket");
    EXPECT_EQ(run("vector.edit.paint", args_of({{"x", 5}, {"y", 5}})), args_of({{"filled", false}}));
    EXPECT_TRUE(net(v).regions.empty());
    EXPECT_EQ(node(v).fills().size(), 1u);  // unfilling keeps the fills
}

TEST_F(VecWidthPaint, APaintDragDoesWhatItsFirstAreaDid) {
    VectorNetwork n = test::vector_square(0, 0, 30);
    test::vector_append(n, test::vector_square(10, 10, 10));
    test::vector_append(n, test::vector_square(50, 0, 10));
    const NodeId v = shape(n);
    run("vector.edit.begin", args_of({{"id", v}}));
    // From outside, into the ring between the squares, then beside: the ring decides, both fill.
    EXPECT_EQ(run("vector.edit.paint", json_parse(R"({"points": [[-5, -5], [5, 5], "x", [55, 5]]})")),
              args_of({{"filled", true}}));
    ASSERT_EQ(net(v).regions.size(), 2u);
    const auto ring_region = std::ranges::find_if(net(v).regions, [](const Region& r) { return r.loops.size() == 2; });
    ASSERT_NE(ring_region, net(v).regions.end());
    EXPECT_EQ(ring_region->winding, WindingRule::evenOdd);
    // Starting on a filled area unfills it and leaves the unfilled hole as it is.
    EXPECT_EQ(run("vector.edit.paint", json_parse(R"({"points": [[55, 5], [15, 15]]})")), args_of({{"filled", false}}));
    ASSERT_EQ(net(v).regions.size(), 1u);
    EXPECT_EQ(net(v).regions[0].loops.size(), 2u);
    // The hole alone fills on its own.
    EXPECT_EQ(run("vector.edit.paint", args_of({{"x", 15}, {"y", 15}})), args_of({{"filled", true}}));
    EXPECT_EQ(net(v).regions.size(), 2u);
}

// The faces the next bucket click finds are traced afresh: no trace comes from a network of more
// points than it had.
void forget_faces() {
    VectorNetwork many;
    many.vertices.resize(1000);
    (void)doc_network_face_set(many);
}

// A grid of 3 x 3 cells 10 wide standing off its box's corner; each edit (inside the grid, so the
// cells away from it are kept) refits the box, which moves every point by one offset. Clicks just
// after, in a corner cell, the edited middle one and the other corner, fill what the same clicks
// on the edited network fill with its faces traced afresh.
TEST_F(VecWidthPaint, BucketClicksAfterAnEditThatRefitsTheBoxFillWhatAFreshTraceFinds) {
    struct Edit {
        const char* cmd;
        const char* args;
    };
    for (const Edit& edit : {Edit{"vector.edit.addVertex", R"({"segment": 9})"},
                             Edit{"vector.edit.connect", R"({"a": 5, "b": 10})"},
                             Edit{"vector.edit.moveVertices", R"({"dx": -3})"},
                             Edit{"vector.edit.nudge", R"({"dy": -1})"},
                             Edit{"vector.edit.delete", R"({"vertices": [15]})"}}) {
        SCOPED_TRACE(edit.cmd);
        std::vector<Point> points;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> segs;
        for (std::uint64_t y = 0; y < 4; ++y)
            for (std::uint64_t x = 0; x < 4; ++x) {
                points.push_back({7.3 + 10.0 * static_cast<double>(x), 5.1 + 10.0 * static_cast<double>(y)});
                if (x < 3) segs.emplace_back(y * 4 + x, y * 4 + x + 1);
                if (y < 3) segs.emplace_back(y * 4 + x, y * 4 + x + 4);
            }
        const NodeId v = shape(test::vector_chain(points, segs));
        run("vector.edit.begin", args_of({{"id", v}}));
        run("vector.edit.select", json_parse(R"({"vertices": [5]})"));
        (void)doc_network_face_set(net(v));  // the state before the edit, as a click there leaves it
        run(edit.cmd, json_parse(edit.args));
        const VectorNetwork edited = net(v);
        ASSERT_NE(edited.vertices[0].y, 5.1);  // the refit moved the points
        const auto pos = [&](std::uint64_t i) { return doc_vertex_pos(edited.vertices[i]); };
        const std::vector<Point> local{pos(0) + Point{5, 5}, pos(5) + Point{3, 7}, pos(8) + Point{5, 5}};
        const Affine world = doc_node_world_transform(doc(), v);
        for (Point q : local) {
            const Point at = world.apply(q);
            EXPECT_EQ(err("vector.edit.paint", args_of({{"x", at.x}, {"y", at.y}})), "ok") << q.x << ", " << q.y;
        }
        forget_faces();
        VectorNetwork fresh = edited;
        for (Point q : local) EXPECT_EQ(doc_network_paint_face(fresh, q, 2), 1);
        EXPECT_EQ(net(v).regions, fresh.regions);
        EXPECT_EQ(net(v).regions.size(), 3u);
        run("vector.edit.end");
    }
}

}  // namespace
}  // namespace zelto
