// The Stroke section's settings as values: what the dash, side, cap and join menus send, the miter
// angle and the profile flip, the profile and brush texts, and the preview band kept in its rectangle.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/width_ops.hpp"
#include "zelto/ui/panels/right/design/stroke_style.hpp"

namespace zelto::shell {
namespace {

// Checks the Stroke section's conversions as plain functions, with no window, document or engine.
// One group turns menu choices into the JSON that is sent, another turns stroke properties into
// the texts shown, and the last builds the outline of the width profile preview. Edge inputs such
// as NaN, infinity, unknown names and profiles without points are run next to the ordinary ones.
TEST(StrokeSettings, MenuValues) {
    EXPECT_EQ(stroke_dash_value(true, 3), json_parse("[12, 12]"));
    EXPECT_EQ(stroke_dash_value(true, 1), json_parse("[4, 4]"));
    // Solid is an empty list and not null.
    EXPECT_EQ(stroke_dash_value(false, 3), Json::array());
    // The row is the menu's index: 0 clears the sides, 1 to 4 set one side in the order top,
    // right, bottom, left, and 5 puts the weight on all four.
    struct Case {
        std::size_t row;
        std::optional<double> w;
        const char* want;
    };
    for (const Case& c : std::to_array<Case>({
             {0, 2.0, "null"},
             {1, std::nullopt, "[1, 0, 0, 0]"},  // weights differ: 1
             {2, 2.0, "[0, 2, 0, 0]"},
             {3, 2.0, "[0, 0, 2, 0]"},
             {4, 2.0, "[0, 0, 0, 2]"},
             {5, 2.0, "[2, 2, 2, 2]"},
             {5, std::nan(""), "[null, null, null, null]"},  // never NaN on the wire
         }))
        EXPECT_EQ(stroke_sides_value(c.row, c.w), json_parse(c.want)) << c.row;
    EXPECT_EQ(stroke_cap_value(CapStyle::LineArrow), "LineArrow");
    EXPECT_EQ(stroke_cap_value(CapStyle::CircleFilled), "CircleFilled");
    // The label drops the "Filled" that the sent value keeps, so the two texts are not
    // interchangeable.
    EXPECT_EQ(stroke_cap_label(CapStyle::CircleFilled), "Circle");
    EXPECT_EQ(stroke_join_label(LineJoin::Bevel), "Bevel");
}

TEST(StrokeSettings, MiterAngleAndFlip) {
    struct Case {
        double limit, want;
    };
    // The angle is twice the arcsine of 1/limit, rounded to two decimals: 100 gives 1.146, so
    // 1.15. Limits below 1 have no arcsine and count as 1, giving 180. A limit of 1000 would give
    // 0.11, but the upper bound holds it at the value for 100.
    for (const Case& c : std::to_array<Case>({{4, 28.96}, {1, 180}, {0.5, 180}, {100, 1.15}, {1000, 1.15}}))
        EXPECT_DOUBLE_EQ(stroke_miter_angle(c.limit), c.want) << c.limit;
    EXPECT_TRUE(std::isfinite(stroke_miter_angle(std::nan(""))));

    // Flipping maps position p to 1 - p and reverses the order, so positions still ascend: 0.25
    // becomes 0.75 and the last point becomes the first. A point with a zero third value is
    // written as a pair.
    const std::vector<WidthPoint> plain{{0, 1, 0}, {0.25, 0.5, 0}, {1, 0, 0}};
    EXPECT_EQ(stroke_flipped_points(plain), json_parse("[[0, 0], [0.75, 0.5], [1, 1]]"));
    // With a nonzero third value the two sides are written separately: width 1 shifted by 0.5
    // becomes 0.5 and 1.5, which still average 1.
    const std::vector<WidthPoint> one_sided{{0.25, 1, 0.5}};
    EXPECT_EQ(stroke_flipped_points(one_sided), json_parse("[[0.75, 0.5, 1.5]]"));
}

// The one stroke is changed step by step, so each expectation depends on the assignments above it.
TEST(StrokeSettings, ProfileAndBrushTexts) {
    StrokeProps s;
    EXPECT_EQ(stroke_profile_text(std::nullopt), "Mixed");
    EXPECT_EQ(stroke_profile_text(s), "Uniform");
    s.width_profile = WidthProfile{};
    EXPECT_EQ(stroke_profile_text(s), "Uniform") << "a profile without points";
    s.width_profile->points = {{0, 1, 0}, {0.3, 0.2, 0}, {1, 1, 0}};
    EXPECT_EQ(stroke_profile_text(s), "Custom");
    // Only the points are assigned here, so a preset is recognised by its points and not by a
    // stored name.
    s.width_profile->points = *doc_width_preset(WidthPreset::taper);
    EXPECT_EQ(stroke_profile_text(s), "Taper both ends");

    EXPECT_EQ(stroke_brush_text(std::nullopt), "Mixed");
    EXPECT_EQ(stroke_brush_text(s), "None");
    struct Case {
        const char* preset;
        const char* text;
        bool scattered;
    };
    // A preset name that is not known reads as no brush and does not count as scattered.
    for (const Case& c : std::to_array<Case>({{"taper", "Taper", false},
                                              {"bristle", "Bristle", false},
                                              {"dots", "Dots", true},
                                              {"leaves", "Leaves", true},
                                              {"nosuch", "None", false}})) {
        s.brush = Brush{c.preset};
        EXPECT_EQ(stroke_brush_text(s), c.text) << c.preset;
        EXPECT_EQ(stroke_brush_scattered(s), c.scattered) << c.preset;
    }
}

TEST(StrokeSettings, TheProfileBandStaysInItsRectangle) {
    const UiRect r{10, 20, 66, 30};
    const std::vector<UiVec2> uniform = width_profile_band(r, nullptr);
    // The band is 41 pairs of an upper and a lower point, running from left to right.
    ASSERT_EQ(uniform.size(), 82u);
    // The rectangle's centre is y 25 and its half height 5, so a uniform band reaches 2.5 each
    // way, from 22.5 to 27.5.
    EXPECT_FLOAT_EQ(uniform[0].y, 22.5f) << "half of the half height above the centre";
    EXPECT_FLOAT_EQ(uniform[1].y, 27.5f);
    EXPECT_FLOAT_EQ(uniform.back().x, 66);

    // A profile without points draws as none (its widths would run off the preview).
    const WidthProfile empty{};
    EXPECT_EQ(width_profile_band(r, &empty), uniform);
    // Points that are not numbers are left out.
    const WidthProfile taper{*doc_width_preset(WidthPreset::taper)};
    // The copy differs from the taper only by the two bad points, so equal bands show that both
    // were dropped.
    WidthProfile broken = taper;
    broken.points.push_back({0.5, std::nan(""), 0});
    broken.points.push_back({0.6, 1, std::numeric_limits<double>::infinity()});
    EXPECT_EQ(width_profile_band(r, &broken), width_profile_band(r, &taper));
    // A width of 1000 and shifts of 0.9 and -1 would push the edges far outside, so this holds
    // only if each point is clamped to the rectangle's height.
    for (const WidthProfile& p : {taper, WidthProfile{{{0, 1000, 0.9}, {1, 0, -1}}}})
        for (const UiVec2& v : width_profile_band(r, &p)) {
            EXPECT_GE(v.y, r.y0);
            EXPECT_LE(v.y, r.y1);
        }
}

}  // namespace
}  // namespace zelto::shell
