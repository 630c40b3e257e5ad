#include "zelto/curves/stroke_outline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "stroke_test_support.hpp"

namespace zelto {
namespace {

using namespace stroke_test;

BezPath origin_rect(double w, double h) {
    BezPath p;
    p.move_to({0, 0});
    p.line_to({w, 0});
    p.line_to({w, h});
    p.line_to({0, h});
    p.close_path();
    return p;
}

TEST(StrokeOutline, UnusableWeightGivesNothing) {
    for (double w : {0.0, -1.0, double(INFINITY), double(NAN)}) {
        StrokeProps st;
        st.weight = w;
        EXPECT_TRUE(path_node_stroke_outline(origin_rect(10, 10), st, true).empty()) << w;
        EXPECT_TRUE(path_stroke_to_outline(seg({0, 0}, {10, 0}), w, {}).empty()) << w;
        st.brush = Brush{"dots"};
        EXPECT_TRUE(path_stroke_dispatch(nullptr, seg({0, 0}, {100, 0}), st, w).empty()) << w;
    }
    EXPECT_TRUE(path_stroke_to_outline(seg({0, 0}, {1e9, 0}), 1, {}).empty());
}

TEST(StrokeOutline, OutlinesStayFinite) {
    StrokeProps st;
    st.weight = 1e308;
    st.join = LineJoin::Round;
    st.cap_start = CapStyle::Round;
    for (const char* brush : {"", "dots", "taper"}) {
        if (*brush) st.brush = Brush{brush};
        EXPECT_TRUE(path_node_stroke_outline(seg({0, 0}, {100, 50}), st, false).is_finite()) << brush;
    }
}

TEST(StrokeOutline, AlignmentOnAClosedRectangle) {
    struct Case {
        StrokeAlignment align;
        double area;
        std::vector<std::pair<Point, int>> probes;
    };
    for (const auto& [align, area, probes] : std::vector<Case>{
             {StrokeAlignment::Inside, 5000 - 92 * 42, {{{1, 25}, 1}, {{3.9, 25}, 1}, {{4.1, 25}, 0}, {{-0.1, 25}, 0}}},
             {StrokeAlignment::Outside, 108 * 58 - 5000, {{{-1, 25}, 1}, {{-3.9, 25}, 1}, {{0.1, 25}, 0}, {{-4.1, 25}, 0}}},
             {StrokeAlignment::Center, 104 * 54 - 96 * 46, {{{-1.9, 25}, 1}, {{1.9, 25}, 1}, {{2.1, 25}, 0}}},
         }) {
        StrokeProps st;
        st.weight = 4;
        st.align = align;
        st.cap_end = CapStyle::TriangleArrow;  // never drawn on a shape with an interior
        BezPath out = path_node_stroke_outline(origin_rect(100, 50), st, true);
        Coverage c = coverage(out, {-10, -10, 110, 60}, 360);
        EXPECT_NEAR(c.area, area, 25) << int(align);
        EXPECT_EQ(c.negative, 0);
        for (auto [q, w] : probes) EXPECT_EQ(winding(out, q) != 0, w != 0) << int(align) << " " << q.x;
    }
}

TEST(StrokeOutline, InsideAndOutsideStrokesOfACircle) {
    const BezPath circle = stroke_circle_path({0, 0}, 50, 0.01);
    StrokeProps st;
    st.weight = 4;
    st.align = StrokeAlignment::Inside;
    BezPath in = path_node_stroke_outline(circle, st, true);
    // Edges within the tolerance: the area within half of 0.05 times the edge length.
    EXPECT_NEAR(signed_area(flatten_fine(in)), std::numbers::pi * (50 * 50 - 46 * 46), 0.025 * 2 * std::numbers::pi * 50);
    EXPECT_EQ(winding(in, {48, 0}), 1);
    EXPECT_EQ(winding(in, {51, 0}), 0);
    st.align = StrokeAlignment::Outside;
    BezPath out = path_node_stroke_outline(circle, st, true);
    EXPECT_NEAR(signed_area(flatten_fine(out)), std::numbers::pi * (54 * 54 - 50 * 50), 0.025 * 2 * std::numbers::pi * 54);
    EXPECT_EQ(winding(out, {0, -52}), 1);
    EXPECT_EQ(winding(out, {0, -49}), 0);
}

TEST(StrokeOutline, OpenLinesIgnoreAlignmentAndGetDecorations) {
    StrokeProps st;
    st.weight = 2;
    st.align = StrokeAlignment::Outside;
    st.cap_end = CapStyle::TriangleArrow;
    BezPath out = path_node_stroke_outline(seg({0, 0}, {100, 0}), st, false);
    EXPECT_EQ(winding(out, {50, 0.9}), 1);
    EXPECT_EQ(winding(out, {50, -0.9}), 1);
    EXPECT_EQ(winding(out, {100.9, 0}), 1);  // the tip lies half a width beyond the end
    EXPECT_NE(winding(out, {95, 3}), 0);
    // Stroke and arrowhead add up where they overlap: nothing cancels.
    for (CapStyle cap : {CapStyle::TriangleArrow, CapStyle::ReversedTriangle, CapStyle::CircleFilled,
                         CapStyle::DiamondFilled, CapStyle::LineArrow}) {
        st.cap_end = cap;
        st.cap_start = cap;
        out = path_node_stroke_outline(seg({0, 0}, {100, 0}), st, false);
        Coverage c = coverage(out, {-10, -10, 110, 10}, 200);
        EXPECT_EQ(c.negative, 0) << int(cap);
        for (double x : {1.0, 50.0, 96.0, 99.0}) EXPECT_GT(winding(out, {x, 0.5}), 0) << int(cap) << " " << x;
    }
}

TEST(StrokeOutline, ClosedOutlinesWithoutInteriorGetNoDecorations) {
    StrokeProps st;
    st.weight = 2;
    st.cap_start = st.cap_end = CapStyle::CircleFilled;
    const BezPath closed = origin_rect(50, 50);
    EXPECT_EQ(path_node_stroke_outline(closed, st, false), path_stroke_to_outline(closed, 2, st));
    // An open subpath after a closed one still gets its end decoration.
    BezPath mixed = closed;
    mixed.append(seg({100, 0}, {150, 0}));
    BezPath out = path_node_stroke_outline(mixed, st, false);
    EXPECT_NE(winding(out, {150, 2}), 0);        // circle of radius 2.4 at the open end
    EXPECT_EQ(winding(out, {-1.5, -1.5}), 0);    // none at the closed start
}

TEST(StrokeOutline, DecorationGeometry) {
    // Weight 2 on a horizontal line: H = 6, J = 94, K = 3.6.
    auto tri = path_cap_decoration(seg({0, 0}, {100, 0}), CapStyle::TriangleArrow, 2, true);
    ASSERT_TRUE(tri);
    const std::vector<Point> want{{101, 0}, {94, 3.6}, {94, -3.6}};
    ASSERT_EQ(tri->size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR((*tri)[i].p[0].x, want[i].x, 1e-12);
        EXPECT_NEAR((*tri)[i].p[0].y, want[i].y, 1e-12);
    }
    EXPECT_EQ((*tri)[3].kind, PathElKind::ClosePath);
    // Weight 4: H = 12; the circle's radius is 4.8 and the triangle 7.2 to each side.
    auto circle = path_cap_decoration(seg({0, 0}, {100, 0}), CapStyle::CircleFilled, 4, false);
    ASSERT_TRUE(circle);
    EXPECT_NEAR(signed_area(flatten_fine(*circle)), std::numbers::pi * 4.8 * 4.8, 0.05);
    EXPECT_EQ(winding(*circle, {-4.7, 0}), 1);
    tri = path_cap_decoration(seg({0, 0}, {100, 0}), CapStyle::TriangleArrow, 4, false);
    Box b = bounds(flatten_fine(*tri));
    EXPECT_NEAR(b.y1, 7.2, 1e-12);
    EXPECT_NEAR(b.x1, 12, 1e-12);  // pointing backwards out of the start
    EXPECT_NEAR(b.x0, -2, 1e-12);
    // Weight 1 sizes by the minimum H = 6.
    auto diamond = path_cap_decoration(seg({0, 0}, {0, 50}), CapStyle::DiamondFilled, 1, true);
    EXPECT_NEAR(signed_area(flatten_fine(*diamond)), 2 * 3 * 3, 1e-12);
    // Every decoration runs the same way as the stroke.
    for (CapStyle cap : {CapStyle::LineArrow, CapStyle::TriangleArrow, CapStyle::ReversedTriangle,
                         CapStyle::CircleFilled, CapStyle::DiamondFilled})
        for (bool at_end : {false, true})
            EXPECT_GT(signed_area(flatten_fine(*path_cap_decoration(seg({3, 1}, {40, 30}), cap, 3, at_end))), 0);
    for (CapStyle cap : {CapStyle::None, CapStyle::Round, CapStyle::Square})
        EXPECT_FALSE(path_cap_decoration(seg({0, 0}, {10, 0}), cap, 2, true));
    EXPECT_FALSE(path_cap_decoration(seg({5, 5}, {5, 5}), CapStyle::TriangleArrow, 2, true));
    EXPECT_FALSE(path_cap_decoration(BezPath{}, CapStyle::TriangleArrow, 2, true));
}

TEST(StrokeOutline, DecorationsFindTheEndDirection) {
    // A cubic whose last handle sits on its end point still points along its other handle.
    BezPath c;
    c.move_to({0, 0});
    c.cubic_to({50, 0}, {100, 0}, {100, 0});
    auto d = path_cap_decoration(c, CapStyle::TriangleArrow, 2, true);
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)[0], PathEl::move_to({101, 0}));
    // A repeated last point is passed over.
    BezPath p = seg({0, 0}, {100, 0});
    p.line_to({100, 0});
    d = path_cap_decoration(p, CapStyle::TriangleArrow, 2, true);
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)[0], PathEl::move_to({101, 0}));
    // The closing line of a closed path is its last segment.
    d = path_cap_decoration(origin_rect(10, 10), CapStyle::TriangleArrow, 2, true);
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)[0], PathEl::move_to({0, -1}));
}

TEST(StrokeOutline, MiterLimitIsClamped) {
    // A turn whose miter ratio is 50 (the tip lies 25 beyond the corner, along y = -0.5): drawn under a limit of 250 (used as 100), not under 0.5.
    const double half = std::asin(1.0 / 50);
    BezPath p;
    p.move_to({0, 0});
    p.line_to({100, 0});
    p.line_to({100 - 100 * std::cos(2 * half), 100 * std::sin(2 * half)});
    StrokeProps st;
    st.weight = 1;
    for (auto [limit, covered] : {std::pair{250.0, true}, {0.5, false}, {60.0, true}, {40.0, false}}) {
        st.miter_limit = limit;
        BezPath out = path_stroke_to_outline(p, 1, st);
        EXPECT_EQ(winding(out, {115, -0.45}) != 0, covered) << limit;
    }
}

TEST(StrokeOutline, DashPatterns) {
    struct Case {
        std::vector<double> dashes;
        CapStyle cap;
        int pieces;
    };
    for (const auto& [dashes, cap, pieces] : std::vector<Case>{
             {{4}, CapStyle::None, 13},
             {{3, -1, 2}, CapStyle::None, 20},
             {{0.005, 0.004}, CapStyle::None, 1},
             {{0, 6}, CapStyle::Round, 17},
             {{0, 6}, CapStyle::None, 0},
         }) {
        StrokeProps st;
        st.dashes = dashes;
        st.cap_start = st.cap_end = cap;
        EXPECT_EQ(subpaths(path_stroke_to_outline(seg({0, 0}, {100, 0}), 2, st)), pieces) << dashes.size();
    }
}

TEST(StrokeOutline, PerSideRectangles) {
    BezPath out = path_per_side_stroke_rects(100, 50, {0, 2, 0, 2}, StrokeAlignment::Inside);
    EXPECT_EQ(out, path_per_side_stroke_rects(100, 50, {-1, 2, NAN, 2}, StrokeAlignment::Inside));
    EXPECT_TRUE(path_per_side_stroke_rects(NAN, 50, {2, 2, 2, 2}, StrokeAlignment::Center).empty());
    EXPECT_TRUE(path_per_side_stroke_rects(100, INFINITY, {2, 2, 2, 2}, StrokeAlignment::Outside).empty());
    auto polys = flatten_fine(out);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0], (Poly{{0, 0}, {2, 0}, {2, 50}, {0, 50}}));
    EXPECT_EQ(polys[1], (Poly{{98, 0}, {100, 0}, {100, 50}, {98, 50}}));
    // Centred bands on all four sides tile the frame without overlapping.
    out = path_per_side_stroke_rects(100, 50, {2, 4, 6, 8}, StrokeAlignment::Center);
    polys = flatten_fine(out);
    ASSERT_EQ(polys.size(), 4u);
    Coverage c = coverage(out, {-10, -10, 110, 60}, 480);
    double outer = (100 + 2 + 4) * (50 + 1 + 3), inner = (100 - 2 - 4) * (50 - 1 - 3);
    EXPECT_NEAR(signed_area(polys), outer - inner, 1e-9);
    EXPECT_NEAR(c.area, outer - inner, 20);
    EXPECT_EQ(winding(out, {-3.9, 25}), 1);  // left: 8 wide, half outside
    EXPECT_EQ(winding(out, {101.9, -0.9}), 1);  // top band runs across the corner
    EXPECT_EQ(winding(out, {102.1, 25}), 0);
}

TEST(StrokeOutline, DispatchPrefersBrushThenProfile) {
    StrokeProps st;
    st.weight = 4;
    const BezPath line = seg({0, 0}, {100, 0});
    const BezPath plain = path_node_stroke_outline(line, st, false);
    st.width_profile = WidthProfile{std::vector<WidthPoint>{}};
    EXPECT_EQ(path_node_stroke_outline(line, st, false), plain);  // no points: plain
    st.width_profile = WidthProfile{std::vector<WidthPoint>{{0, 1, 0}, {1, 0, 0}}};
    BezPath wedge = path_node_stroke_outline(line, st, false);
    EXPECT_NE(wedge, plain);
    EXPECT_EQ(winding(wedge, {95, 1.5}), 0);
    st.brush = Brush{"dots"};
    BezPath dots = path_node_stroke_outline(line, st, false);
    EXPECT_EQ(subpaths(dots), 17);
    st.brush = Brush{"nonsense"};  // unknown preset: the plain outline
    st.width_profile.reset();
    EXPECT_EQ(path_node_stroke_outline(line, st, false), plain);
}

// A polyline network 0-1-2 with straight segments.
StrokeNetwork polyline_network(std::optional<LineJoin> middle_join) {
    StrokeNetwork net;
    net.vertices = {{{0, 0}, {}, {}}, {{100, 0}, {}, middle_join}, {{100, 100}, {}, {}}};
    net.segments = {{0, 1, {}, {}}, {1, 2, {}, {}}};
    if (middle_join) {
        net.chains.push_back({seg({0, 0}, {100, 0}), 0, 1, false});
        net.chains.push_back({seg({100, 0}, {100, 100}), 1, 2, false});
    } else {
        BezPath p = seg({0, 0}, {100, 0});
        p.line_to({100, 100});
        net.chains.push_back({p, 0, 2, false});
    }
    return net;
}

TEST(StrokeOutline, NetworkSplitsAtVerticesWithTheirOwnJoin) {
    StrokeProps st;
    st.weight = 10;
    st.join = LineJoin::Miter;
    st.cap_start = CapStyle::Round;
    st.cap_end = CapStyle::TriangleArrow;
    BezPath path = seg({0, 0}, {100, 0});
    path.line_to({100, 100});

    // Without own marks the network is outlined like its path.
    StrokeNetwork plain = polyline_network(std::nullopt);
    EXPECT_EQ(path_node_stroke_outline(path, st, false, &plain), path_node_stroke_outline(path, st, false));

    StrokeNetwork split = polyline_network(LineJoin::Round);
    BezPath out = path_node_stroke_outline(path, st, false, &split);
    Coverage c = coverage(out, {-10, -10, 120, 120}, 260);
    EXPECT_EQ(c.negative, 0);
    EXPECT_EQ(winding(out, {104, -4}), 0);  // no miter tip: the corner is round
    EXPECT_NE(winding(out, {103, -3}), 0);
    EXPECT_NE(winding(out, {-4, 0}), 0);    // start cap round at vertex 0
    EXPECT_NE(winding(out, {100, 103}), 0);  // arrow at the last chain's end
    EXPECT_EQ(winding(out, {100, -10}), 0);   // no arrow at the split vertex

    // A vertex's own cap wins over the style's.
    split.vertices[0].cap = CapStyle::Square;
    out = path_node_stroke_outline(path, st, false, &split);
    EXPECT_NE(winding(out, {-4, 4}), 0);
    // Dashes switch the per-vertex treatment off.
    st.dashes = {10};
    out = path_node_stroke_outline(path, st, false, &split);
    EXPECT_EQ(out, path_node_stroke_outline(path, st, false));
}

}  // namespace
}  // namespace zelto
