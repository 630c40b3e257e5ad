/*
 * Checks the on-canvas handles that edit corner radii and a star's inner radius: where they are
 * placed, which one a pointer hits, and what property change a drag produces. Each test puts
 * layers with known ids on the page of a CornerDoc and changes them through mut between calls.
 * Positions are in page coordinates, and the zoom argument decides whether a layer is large enough
 * on screen to show handles.
 */
#include "zelto/base/json.hpp"
#include "zelto/engine/routines/corner_handles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "zelto/document/tree_edit.hpp"

namespace zelto {
namespace {

struct CornerDoc {
    Document doc = doc_new_document("t");
    NodeId add(NodeId id, NodeKind kind, double w, double h, Affine t = {}) {
        Node n = doc_node_new(id, std::move(kind), "n", w, h);
        n.transform = t;
        EXPECT_TRUE(doc_insert_node(doc, std::move(n), doc.pages.at(0)).has_value());
        return id;
    }
    Node& mut(NodeId id) { return **doc_node_mut(doc, id); }
};

TEST(CornerHandles, RectangleHandlePositions) {
    CornerDoc d;
    d.add(5, RectangleKind{}, 100, 60, Affine::translate(1000, 0));
    struct Case {
        double radius;
        double want;
    };
    // A handle sits one radius in from both edges. Radius 0 uses 10/√2, about 7.07, which is 10
    // along the diagonal, and radius 50 is capped at half the shorter side, 60 / 2 = 30.
    for (auto [radius, want] : std::to_array<Case>({{0, 10 / std::numbers::sqrt2}, {20, 20}, {50, 30}})) {
        d.mut(5).corners_mut().radii = {radius, radius, radius, radius};
        auto hs = tool_corner_radius_handles(d.doc, {5}, 1);
        ASSERT_EQ(hs.size(), 4u);
        EXPECT_NEAR(hs[0].position.x, 1000 + want, 1e-9) << radius;
        EXPECT_NEAR(hs[0].position.y, want, 1e-9) << radius;
        EXPECT_NEAR(hs[2].position.x, 1100 - want, 1e-9) << radius;
        EXPECT_NEAR(hs[2].position.y, 60 - want, 1e-9) << radius;
    }
    EXPECT_TRUE(tool_corner_radius_handles(d.doc, {5}, 0.4).empty());  // 24 screen pixels
    d.add(6, RectangleKind{}, 100, 60);
    // Handles are offered for a single selected layer, so adding a second one removes them.
    EXPECT_TRUE(tool_corner_radius_handles(d.doc, {5, 6}, 1).empty());
    EXPECT_TRUE(tool_corner_radius_handles(d.doc, {5}, std::nan("")).empty());
    d.mut(5).locked = true;
    EXPECT_TRUE(tool_corner_radius_handles(d.doc, {5}, 1).empty());
}

TEST(CornerHandles, HitTest) {
    CornerDoc d;
    d.add(5, RectangleKind{}, 100, 60);
    d.mut(5).corners_mut().radii = {20, 20, 20, 20};
    // The pointer is about 5.7 from the handle at (20, 20), close enough to hit; at (27, 27) it is
    // about 9.9 away and misses.
    EXPECT_EQ(tool_corner_handle_at(d.doc, {5}, 24, 24, 1), (CornerHandleHit{5, CornerHandleKind::corner, 0}));
    EXPECT_EQ(tool_corner_handle_at(d.doc, {5}, 27, 27, 1), std::nullopt);
    EXPECT_EQ(tool_corner_handle_at(d.doc, {5}, 80, 40, 1), (CornerHandleHit{5, CornerHandleKind::corner, 2}));
}

TEST(CornerHandles, Drag) {
    CornerDoc d;
    d.add(5, RectangleKind{}, 100, 60, Affine::translate(10, 10));
    struct Case {
        double x, y, want;
    };
    // The pointer is projected onto the corner's diagonal: (30, 10) gives (30 + 10) / 2 = 20.
    // Negative results stop at 0 and large ones at 30. The 10 added below undoes the layer's
    // offset.
    for (auto [x, y, want] : std::to_array<Case>({{30, 10, 20}, {-5, -5, 0}, {80, 80, 30}})) {
        auto r = tool_corner_handle_drag(d.doc, 5, CornerHandleKind::corner, 0, x + 10, y + 10, false);
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->at("cornerRadius").get<double>(), want, 1e-9) << x << "," << y;
    }
    // With the last argument true, the change names this one corner instead of the shared
    // cornerRadius.
    auto own = tool_corner_handle_drag(d.doc, 5, CornerHandleKind::corner, 2, 60, 40, true);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->contains("bottomRightRadius"));
    EXPECT_FALSE(tool_corner_handle_drag(d.doc, 5, CornerHandleKind::corner, 4, 0, 0, false));
    EXPECT_FALSE(tool_corner_handle_drag(d.doc, 5, CornerHandleKind::inner_radius, 0, 0, 0, false));
    EXPECT_FALSE(tool_corner_handle_drag(d.doc, 5, CornerHandleKind::corner, 0, INFINITY, 0, false));
    // A zero scale cannot be inverted, so the pointer has no local position and the drag is
    // refused.
    d.mut(5).transform = Affine::scale(0, 1);
    EXPECT_FALSE(tool_corner_handle_drag(d.doc, 5, CornerHandleKind::corner, 0, 1, 1, false));
}

TEST(CornerHandles, PolygonAndStar) {
    CornerDoc d;
    PolygonKind hex;
    hex.count = 6;
    d.add(5, hex, 100, 100);
    auto corners = tool_layer_corners(*doc_node(d.doc, 5));
    ASSERT_EQ(corners.size(), 1u);
    EXPECT_NEAR(corners[0].point.x, 50, 1e-9);
    EXPECT_NEAR(corners[0].point.y, 0, 1e-9);
    // A hexagon of radius 50 has sides of 50. Half a side is 25, and half the 120 degree corner is
    // 60 degrees, so the limit is 25 · tan 60°, about 43.3.
    EXPECT_NEAR(corners[0].max_radius, 25 * std::tan(std::numbers::pi / 3), 1e-9);
    EXPECT_EQ(tool_corner_radius_handles(d.doc, {5}, 1).size(), 1u);

    StarKind star;
    star.inner_ratio = 0.3819;
    d.add(6, star, 100, 100);
    auto hs = tool_corner_radius_handles(d.doc, {6}, 1);
    ASSERT_EQ(hs.size(), 2u);
    EXPECT_EQ(hs[1].kind, CornerHandleKind::inner_radius);
    // The value is shown as a percentage with one decimal, so 0.3819 reads as 38.2.
    EXPECT_EQ(tool_corner_handle_value(d.doc, 6, CornerHandleKind::inner_radius, 0), 38.2);
    auto centre = tool_corner_handle_drag(d.doc, 6, CornerHandleKind::inner_radius, 0, 50, 50, false);
    // Dragging to the centre stops at 0.001, so the ratio does not reach zero.
    EXPECT_EQ(centre->at("innerRadius").get<double>(), 0.001);
    // The pointer is 100 from the centre and the outer radius is 50, so the ratio of 2 is limited
    // to 1.
    auto far = tool_corner_handle_drag(d.doc, 6, CornerHandleKind::inner_radius, 0, 50 + 100 * std::cos(-0.3 * std::numbers::pi),
                                       50 + 100 * std::sin(-0.3 * std::numbers::pi), false);  // past the outer ellipse
    EXPECT_EQ(far->at("innerRadius").get<double>(), 1.0);
    EXPECT_EQ(tool_corner_handle_value(d.doc, 6, CornerHandleKind::corner, 3), std::nullopt);
    // Too few points, or neighbours that coincide, define no angle and give an empty result.
    EXPECT_TRUE(tool_polygon_corner({{0, 0}}, 1).empty());
    EXPECT_TRUE(tool_polygon_corner({{0, 0}, {0, 0}, {1, 1}}, 1).empty());
}

}  // namespace
}  // namespace zelto
