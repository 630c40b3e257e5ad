/*
 * Checks variable stroke width profiles and brush settings. A profile is a list of points ordered
 * by position t, each with a scale and a bias that splits the width between left and right. The
 * tests sample the curve between points, edit profiles in place, match them against named presets,
 * and then cover brush reach and clamping. Much of the work is in the limits: NaN, out-of-range
 * values, equal positions and missing indices each have a defined result.
 */
#include "zelto/document/width_ops.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "numbers.hpp"

namespace zelto {
namespace {

using test::kNaN;

// Not for uniform, which has no point list: value() would throw on the empty optional.
std::vector<WidthPoint> preset(WidthPreset p) { return doc_width_preset(p).value(); }

TEST(WidthAt, PresetsAndEmpty) {
    struct Case {
        WidthPreset preset;
        double t;
        double left, right;
    };
    for (auto c : std::to_array<Case>({
             {WidthPreset::eye, 0, 0, 0},
             {WidthPreset::eye, 1, 0, 0},
             {WidthPreset::eye, 0.5, 1, 1},
             {WidthPreset::pinch, 0.5, 0.25, 0.25},
             {WidthPreset::wedge, 0.5, 0.5, 0.5},
             {WidthPreset::taper, 0.5, 1, 1},  // flat between equal interior points
             {WidthPreset::taper, 0.1, 0.625, 0.625},
         })) {
        auto [l, r] = doc_width_at(preset(c.preset), c.t);
        EXPECT_NEAR(l, c.left, 1e-12) << doc_width_preset_name(c.preset) << " " << c.t;
        EXPECT_NEAR(r, c.right, 1e-12) << doc_width_preset_name(c.preset) << " " << c.t;
    }
    // No points means full width on both sides, not zero.
    EXPECT_EQ(doc_width_at({}, 0.3), std::make_pair(1.0, 1.0));
    EXPECT_EQ(doc_width_at(preset(WidthPreset::eye), kNaN), std::make_pair(0.0, 0.0));
    // A biased point: sides (1 - b) s and (1 + b) s.
    std::vector<WidthPoint> one{{0.5, 2, 0.5}};
    EXPECT_EQ(doc_width_at(one, 0.2), std::make_pair(1.0, 3.0));
}

TEST(WidthAt, NeverOvershootsOrGoesNegative) {
    auto pts = preset(WidthPreset::rounded);
    // Dividing by 1000.0 makes the samples include exactly 0 and 1, so both end points are tested
    // along with the curve between them.
    for (int i = 0; i <= 1000; ++i) {
        auto [l, r] = doc_width_at(pts, i / 1000.0);
        EXPECT_GE(l, 0.3 - 1e-12);
        EXPECT_LE(l, 1 + 1e-12);
        EXPECT_EQ(l, r);
    }
}

TEST(WidthAt, EqualPositionsUseTheLaterPoint) {
    // Two points at 0.5 make a sudden step from 1 to 3. Just before it, at 0.49, the width must
    // still be 1, with no smoothing across the step.
    std::vector<WidthPoint> pts{{0, 1, 0}, {0.5, 1, 0}, {0.5, 3, 0}, {1, 3, 0}};
    EXPECT_EQ(doc_width_at(pts, 0.5).first, 3);
    EXPECT_NEAR(doc_width_at(pts, 0.49).first, 1, 1e-9);
}

TEST(WidthEdit, InsertAddSetMove) {
    auto taper = preset(WidthPreset::taper);
    // The new point takes its scale from the curve, the same 0.625 that the table above expects at
    // 0.1, so inserting does not change the width there.
    EXPECT_EQ(doc_width_insert_point(taper, 0.1), 1u);
    EXPECT_NEAR(taper[1].scale, 0.625, 1e-12);
    EXPECT_EQ(taper[1].bias, 0);
    EXPECT_EQ(taper[1].t, 0.1);

    auto t2 = preset(WidthPreset::taper);
    // Position 2 is clamped to 1, and the point goes after the existing one at 1, giving index 4.
    EXPECT_EQ(doc_width_insert_point(t2, 2), 4u);
    EXPECT_EQ(t2[4].t, 1);
    EXPECT_EQ(t2[4].scale, 0);
    EXPECT_EQ(doc_width_insert_point(t2, kNaN), 1u);  // position 0, after the point at 0
    EXPECT_EQ(t2[1].t, 0);

    std::vector<WidthPoint> pts;
    // Here the scale is given by the caller: 5000 is capped at 1000, and NaN falls back to 1.
    EXPECT_EQ(doc_width_add_point(pts, 0.5, 5000), 0u);
    EXPECT_EQ(pts[0].scale, 1000);
    EXPECT_EQ(doc_width_add_point(pts, 0.5, kNaN), 1u);
    EXPECT_EQ(pts[1].scale, 1);

    std::vector<WidthPoint> side{{0.5, 1, 0}};
    // Side 1 is the right. The left stays 1 and the right is limited to 2000, so the bias is (2000
    // - 1) / (2000 + 1), while the mean of 1000.5 is capped at a scale of 1000.
    EXPECT_TRUE(doc_width_set_side(side, 0, 1, 3000));
    EXPECT_EQ(side[0].scale, 1000);
    EXPECT_DOUBLE_EQ(side[0].bias, 1999.0 / 2001.0);
    std::vector<WidthPoint> zero{{0.5, 0, 0}};
    // With both sides 0 the bias ratio would be 0 / 0, so it must come out as 0 instead of NaN.
    EXPECT_TRUE(doc_width_set_side(zero, 0, 0, 0));
    EXPECT_EQ(zero[0].scale, 0);
    EXPECT_EQ(zero[0].bias, 0);
    EXPECT_FALSE(doc_width_set_side(zero, 3, 0, 1));
    EXPECT_TRUE(doc_width_set_side(zero, 0, 0, kNaN));
    EXPECT_EQ(zero[0].scale, 0);

    std::vector<WidthPoint> three{{0, 1, 0}, {0.5, 1, 0.2}, {0.8, 1, 0}};
    // The flags say which values to apply. Position 0.9 stops at the next point's 0.8, which keeps
    // the list ordered, and setting the scale resets the bias from 0.2 to 0.
    EXPECT_TRUE(doc_width_move_point(three, 1, true, 0.9, true, 2));
    EXPECT_EQ(three[1].t, 0.8);
    EXPECT_EQ(three[1].scale, 2);
    EXPECT_EQ(three[1].bias, 0);
    EXPECT_FALSE(doc_width_move_point(three, 7, true, 0.1, false, 0));
    EXPECT_TRUE(doc_width_move_point(three, 0, true, kNaN, true, kNaN));
    EXPECT_EQ(three[0].t, 0);
    EXPECT_EQ(three[0].scale, 1);
}

TEST(WidthPresets, NamesAndMatching) {
    for (auto text : {"taper", "Taper both ends", "TAPER-BOTH-ENDS", "taperbothends", "taper both-ends"})
        EXPECT_EQ(doc_parse_width_preset(text), WidthPreset::taper) << text;
    EXPECT_EQ(doc_parse_width_preset("Bulge"), WidthPreset::eye);
    EXPECT_EQ(doc_parse_width_preset("uniform"), WidthPreset::uniform);
    EXPECT_EQ(doc_parse_width_preset(""), std::nullopt);
    EXPECT_EQ(doc_parse_width_preset("squiggle"), std::nullopt);

    EXPECT_EQ(doc_width_match_preset(preset(WidthPreset::taper)), WidthPreset::taper);
    auto off = preset(WidthPreset::taper);
    // A bias off by 0.01 is enough to stop the profile counting as a preset.
    off[2].bias = 0.01;
    EXPECT_EQ(doc_width_match_preset(off), std::nullopt);
    EXPECT_EQ(doc_width_match_preset(doc_width_uniform()), std::nullopt);
    // Uniform is a valid name to parse but yields no points, so callers must handle it separately.
    EXPECT_FALSE(doc_width_preset(WidthPreset::uniform));

    EXPECT_EQ(doc_parse_width_side("LEFT"), 0);
    EXPECT_EQ(doc_parse_width_side("Right"), 1);
    EXPECT_EQ(doc_parse_width_side("both"), 2);
}

TEST(Brush, ReachAndSanitize) {
    Brush b;
    b.size_jitter = 0.5;
    b.scatter = 10;
    // The scatter of 10 counts as 8 at most, and the size jitter adds its 0.5. When both are NaN
    // they add nothing, leaving the base of 1.
    EXPECT_EQ(doc_brush_reach(b), 1 + 0.5 + 8);
    b.size_jitter = kNaN;
    b.scatter = kNaN;
    EXPECT_EQ(doc_brush_reach(b), 1);

    // Values follow field order: spacing NaN becomes 1.5, size jitter 3 drops to 1, rotation
    // jitter -1 rises to 0 and scatter NaN becomes 0. The name and seed pass through unchanged.
    Brush raw{"ink", kNaN, 3, -1, kNaN, 7};
    Brush s = doc_brush_sanitized(raw);
    EXPECT_EQ(s.preset, "ink");
    EXPECT_EQ(s.spacing, 1.5);
    EXPECT_EQ(s.size_jitter, 1);
    EXPECT_EQ(s.rotation_jitter, 0);
    EXPECT_EQ(s.scatter, 0);
    EXPECT_EQ(s.seed, 7u);
    raw.spacing = 1000;
    EXPECT_EQ(doc_brush_sanitized(raw).spacing, 100);
}

}  // namespace
}  // namespace zelto
