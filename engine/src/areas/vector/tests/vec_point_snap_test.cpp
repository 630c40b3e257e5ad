// What the dragged points of vector edit mode snap to, and one snapped drag step.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_test_support.hpp"
#include "vector_chain.hpp"
#include "zelto/engine/vector/point_snap.hpp"

namespace zelto {
namespace {

struct VecPointSnap : test::PageFixture {
    NodeId vector(VectorNetwork net, NodeId parent = 0) {
        return test::add_node(doc_mut(tab()), VectorKind{std::move(net)}, "Path", 0, 0, 100, 100, parent);
    }
    // The targets this part adds beyond the canvas tools' own.
    std::vector<Point> added(const SnapContext& ctx) {
        const std::size_t base = tool_snap_context(doc(), page, {}, Affine{}).snap_points.size();
        return {ctx.snap_points.begin() + static_cast<std::ptrdiff_t>(base), ctx.snap_points.end()};
    }
};

TEST_F(VecPointSnap, TargetsLeaveTheDraggedPointsOut) {
    const NodeId v = vector(test::vector_chain({{0, 0}, {10, 0}, {20, 0}, {30, 6}}, {{0, 1}, {1, 2}, {2, 3}}));
    const NodeId other = vector(test::vector_chain({{50, 50}, {60, 50}}, {{0, 1}}));
    const NodeId hidden = vector(test::vector_chain({{70, 70}}, {}));
    edit(hidden).visible = false;
    const NodeId group = test::add_node(doc_mut(tab()), GroupKind{}, "Group", 0, 0, 10, 10);
    edit(group).visible = false;
    vector(test::vector_chain({{80, 80}}, {}), group);

    // Dragging point 2 of the active layer and point 0 of the other edited one.
    const std::vector<VecSnapLayer> others{{other, {0}}};
    const SnapContext ctx = vec_snap_context(doc(), page, {}, Affine{}, {}, VecSnapLayer{v, {2}}, others);
    EXPECT_EQ(added(ctx), (std::vector<Point>{{0, 0}, {10, 0}, {30, 6}, {5, 0}, {60, 50}}));
    // Extra points come first; 20,000 of them leave no room for the layers'.
    const std::vector<Point> extra(kVecSnapBudget + 5, Point{1, 1});
    EXPECT_EQ(added(vec_snap_context(doc(), page, {}, Affine{}, extra, VecSnapLayer{v, {2}}, {})).size(), kVecSnapBudget);
    // A curved segment offers its middle: the cubic at one half.
    VectorNetwork bent = test::vector_chain({{0, 0}, {40, 0}}, {{0, 1}});
    bent.segments[0].ta = {0, 16};
    bent.segments[0].tb = {0, 16};
    SnapContext one;
    std::size_t budget = 10;
    // Made before doc() is read: arguments are evaluated in either order, and making a layer replaces the document.
    const NodeId bent_layer = vector(bent);
    vec_snap_add_network(doc(), bent_layer, {}, one, budget);
    EXPECT_EQ(one.snap_points, (std::vector<Point>{{0, 0}, {40, 0}, {20, 12}}));
    EXPECT_EQ(budget, 7u);
}

TEST_F(VecPointSnap, ADragStep) {
    SnapContext ctx;
    std::size_t budget = 10;
    const NodeId point_layer = vector(test::vector_chain({{10, 10}}, {}));
    vec_snap_add_network(doc(), point_layer, {}, ctx, budget);
    tool_snap_context_index(ctx);
    struct Case {
        const char* what;
        std::vector<Point> points;
        double zoom;
        bool snap, whole;
        VecSnapAxes axes;
        std::optional<Point> anchor;
        Point want;
    };
    std::vector<Point> many(300, Point{500, 500});
    many[290] = {10.5, 10.5};
    for (const Case& c : std::vector<Case>{
             {"within 2.5 units at zoom 2", {{12.4, 40}}, 2, true, false, VecSnapAxes::both, std::nullopt, {-2.4, 0}},
             {"beyond them", {{12.6, 40}}, 2, true, false, VecSnapAxes::both, std::nullopt, {0, 0}},
             {"whole units without snapping", {{0, 0}}, 1, false, true, VecSnapAxes::both, Point{10.4, 7.6}, {-0.4, 0.4}},
             {"only across", {{0, 0}}, 1, false, true, VecSnapAxes::y_only, Point{10.4, 7.6}, {0, 0.4}},
             {"x snapped, y rounded", {{12, 40}}, 1, true, true, VecSnapAxes::both, Point{12, 40.3}, {-2, -0.3}},
             {"only the first 256 points", many, 1, true, false, VecSnapAxes::both, std::nullopt, {0, 0}},
         }) {
        const VecSnapStep step = vec_snap_drag(ctx, c.points, c.zoom, c.snap, c.whole, c.axes, c.anchor);
        EXPECT_NEAR(step.dx, c.want.x, 1e-9) << c.what;
        EXPECT_NEAR(step.dy, c.want.y, 1e-9) << c.what;
        if (!c.snap) {
            EXPECT_TRUE(step.guides.empty()) << c.what;
        }
    }
    // A snapped point shows where it landed.
    const VecSnapStep on = vec_snap_drag(ctx, std::vector<Point>{{11, 11}}, 1, true, false, VecSnapAxes::both, std::nullopt);
    EXPECT_FALSE(on.guides.empty());
}

}  // namespace
}  // namespace zelto
