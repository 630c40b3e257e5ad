#include "zelto/curves/brush.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "stroke_test_support.hpp"

namespace zelto {
namespace {

using namespace stroke_test;

Brush brush(const char* id) {
    Brush b;
    b.preset = id;
    return b;
}

TEST(Brush, PresetsByExactId) {
    ASSERT_EQ(brush_presets().size(), 8u);
    EXPECT_EQ(brush_presets()[0].id, "taper");
    EXPECT_EQ(brush_presets()[7].label, "Leaves");
    auto dots = path_brush_preset_by_id("dots");
    ASSERT_TRUE(dots);
    EXPECT_TRUE(dots->scattered);
    EXPECT_FALSE(path_brush_preset_by_id("ribbon")->scattered);
    EXPECT_FALSE(path_brush_preset_by_id("Taper"));
    EXPECT_FALSE(path_brush_outline(seg({0, 0}, {10, 0}), 2, {}, brush("Taper")));
}

TEST(Brush, NormalisedSettings) {
    Brush b{"dots", 0.01, 2, NAN, 9, 7};
    Brush n = brush_normalized(b);
    EXPECT_EQ(n, (Brush{"dots", 0.1, 1, 0, 4, 7}));
    b.spacing = NAN;
    b.scatter = -INFINITY;
    n = brush_normalized(b);
    EXPECT_EQ(n.spacing, 1.5);
    EXPECT_EQ(n.scatter, 0);
}

TEST(Brush, DotsAreEvenlySpacedCircles) {
    auto out = path_brush_outline(seg({0, 0}, {100, 0}), 4, {}, brush("dots"));
    ASSERT_TRUE(out);
    EXPECT_EQ(subpaths(*out), 17);  // step 6: at 3, 9, ..., 99
    auto polys = flatten_fine(*out);
    EXPECT_NEAR(signed_area(polys), 17 * std::numbers::pi * 4, 0.2);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(winding(polys, {3 + 6.0 * i, 1.9}), 1);
        EXPECT_EQ(winding(polys, {6 + 6.0 * i, 0}), 0);
    }
}

TEST(Brush, ShortSubpathsGetAStampOnlyPastHalfAStep) {
    // Two subpaths of a longer total so that the step is spacing x width = 6.
    BezPath p = seg({0, 0}, {3, 0});
    p.append(seg({0, 10}, {3.0001, 10}));
    auto out = path_brush_outline(p, 4, {}, brush("confetti"));
    ASSERT_TRUE(out);
    EXPECT_EQ(subpaths(*out), 1);
    EXPECT_EQ(winding(*out, {3, 10}), 1);
}

TEST(Brush, JitterIsSeededAndRunsOnAcrossSubpaths) {
    Brush b = brush("stars");
    b.size_jitter = 1;
    b.rotation_jitter = 1;
    b.scatter = 1;
    b.seed = 42;
    BezPath p = seg({0, 0}, {60, 0});
    p.append(seg({0, 0}, {60, 0}));
    auto a1 = path_brush_outline(p, 4, {}, b);
    auto a2 = path_brush_outline(p, 4, {}, b);
    ASSERT_TRUE(a1 && a2);
    EXPECT_EQ(*a1, *a2);
    // The second subpath's stamps differ from the first's although the subpaths are equal.
    const auto& els = a1->elements();
    const std::size_t half = els.size() / 2;
    EXPECT_NE(els[0], els[half]);
    b.seed = 43;
    EXPECT_NE(*path_brush_outline(p, 4, {}, b), *a1);
    // Random numbers stay in -1..1 and the size never drops below 5 %.
    for (std::uint64_t k = 0; k < 1000; ++k) {
        double r = brush_random(k, 42, 0);
        EXPECT_GE(r, -1);
        EXPECT_LT(r, 1);
    }
}

TEST(Brush, LeafFollowsTheDirectionOfTravel) {
    auto out = path_brush_outline(seg({0, 0}, {0, 30}), 10, {}, brush("leaves"));
    ASSERT_TRUE(out);
    Box b = bounds(flatten_fine(*out));
    // Step 15: the first leaf spans 2.5..12.5 along y and is 0.45 widths across.
    EXPECT_NEAR(b.y0, 2.5, 1e-9);
    EXPECT_NEAR(b.x1, 2.25, 1e-9);
    EXPECT_NEAR(b.x0, -2.25, 1e-9);
    EXPECT_GT(signed_area(flatten_fine(*out)), 0);
}

TEST(Brush, StretchedSkeletonSpansTheSubpath) {
    auto out = path_brush_outline(seg({0, 0}, {100, 0}), 10, {}, brush("taper"));
    ASSERT_TRUE(out);
    auto polys = flatten_fine(*out);
    Box b = bounds(polys);
    EXPECT_NEAR(b.x0, 0, 1e-9);
    EXPECT_NEAR(b.x1, 100, 1e-9);
    EXPECT_NEAR(b.y1, 3.75, 0.01);  // the lens is 0.375 widths thick on each side
    EXPECT_NEAR(b.y0, -3.75, 0.01);
    // A straight warp scales the skeleton's area by length x width.
    BezPath lens;
    lens.move_to({0, 0});
    lens.cubic_to({0.3, -0.5}, {0.7, -0.5}, {1, 0});
    lens.cubic_to({0.7, 0.5}, {0.3, 0.5}, {0, 0});
    lens.close_path();
    // (the skeleton is flattened at 0.002 of a width)
    EXPECT_NEAR(signed_area(polys), 1000 * signed_area(flatten_fine(lens, 256)), 4);

    // A profile narrowing to 0 ends the stroke in a point.
    StrokeProps st;
    st.width_profile = WidthProfile{std::vector<WidthPoint>{{0, 1, 0}, {1, 0, 0}}};
    out = path_brush_outline(seg({0, 0}, {100, 0}), 10, st, brush("ribbon"));
    ASSERT_TRUE(out);
    for (const Poly& p : flatten_fine(*out))
        for (Point q : p) {
            if (q.x > 99.9) {
                EXPECT_NEAR(q.y, 0, 0.01);
            }
        }
}

TEST(Brush, WarpSamplesShrinkWithSubpathCount) {
    // Ink: 64 skeleton steps of 1/64 each way, each split into ceil(samples / 64) lines.
    auto one = path_brush_outline(seg({0, 0}, {100, 0}), 2, {}, brush("ink"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->size(), 3u + 128 * 8);  // 512 samples
    BezPath many;
    for (int i = 0; i < 200; ++i) many.append(seg({0, i * 5.0}, {100, i * 5.0}));
    auto out = path_brush_outline(many, 2, {}, brush("ink"));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), 200 * (3u + 128 * 6));  // 327 samples
}

TEST(Brush, EveryStretchedBrushWindsOneWay) {
    // A path that crosses itself: no part of any brush may wind negatively and cancel.
    BezPath p;
    p.move_to({0, 0});
    p.cubic_to({200, 0}, {200, 100}, {100, 100});
    p.cubic_to({0, 100}, {0, -50}, {150, -50});
    for (const BrushPreset& preset : brush_presets()) {
        Brush b{std::string(preset.id)};
        auto out = path_brush_outline(p, 10, {}, b);
        ASSERT_TRUE(out);
        Coverage c = coverage(*out, {-20, -70, 200, 120}, 150);
        EXPECT_EQ(c.negative, 0) << preset.id;
        EXPECT_GT(c.area, 0) << preset.id;
    }
    // The ribbon pinches to nothing at its twists (x = 1/6, 1/2, 5/6).
    auto ribbon = path_brush_outline(seg({0, 0}, {120, 0}), 12, {}, brush("ribbon"));
    ASSERT_TRUE(ribbon);
    EXPECT_EQ(winding(*ribbon, {60, 0.2}), 0);
    EXPECT_EQ(winding(*ribbon, {60, -0.2}), 0);
    EXPECT_EQ(winding(*ribbon, {40, 3}), 1);
    EXPECT_EQ(winding(*ribbon, {40, -3}), 1);
}

TEST(Brush, ScatteredStampsVanishWhereTheProfileIsZero) {
    StrokeProps st;
    st.width_profile = WidthProfile{std::vector<WidthPoint>{{0, 1, 0}, {0.5, 1, 0}, {0.9, 0, 0}}};
    auto out = path_brush_outline(seg({0, 0}, {100, 0}), 4, st, brush("confetti"));
    ASSERT_TRUE(out);
    EXPECT_EQ(coverage(*out, {89.5, -3, 100, 3}, 60).area, 0);
    EXPECT_GT(coverage(*out, {0, -3, 50, 3}, 60).area, 0);
    EXPECT_EQ(winding(*out, {99, 0}), 0);
}

TEST(Brush, UnusableInput) {
    BezPath bad = seg({0, 0}, {NAN, 0});
    EXPECT_FALSE(path_brush_outline(bad, 2, {}, brush("dots")));
    // A width that is not finite is refused: NaN once made the stamp step its 0.001 floor.
    for (const char* id : {"dots", "taper"})
        for (double w : {double(NAN), double(INFINITY), -double(INFINITY)})
            EXPECT_FALSE(path_brush_outline(seg({0, 0}, {100, 0}), w, {}, brush(id))) << id << " " << w;
    // So is an outline that a huge width widened further by its profile pushes past the finite range.
    StrokeProps wide;
    wide.width_profile = WidthProfile{std::vector<WidthPoint>{{0, 4, 0}, {1, 4, 0}}};
    EXPECT_FALSE(path_brush_outline(seg({0, 0}, {100, 0}), 1e308, wide, brush("taper")));
    auto empty = path_brush_outline(BezPath{}, 2, {}, brush("taper"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace zelto
