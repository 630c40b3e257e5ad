// Strokes, corners and export settings of REST nodes.
#include <gtest/gtest.h>

#include <cmath>

#include "zelto/base/json.hpp"
#include "rest_support.hpp"
#include "rest/rest_strokes.hpp"

namespace zelto {
namespace {

using rest_test::flat;

// Feeds small JSON literals through the stroke, corner and export readers and compares the structs
// they fill. The helper parses a literal, wraps it in a temporary flat tree that lives until the
// reader call ends, and returns the filled struct by value. The cases lean on bad input: wrong
// kinds, out-of-range numbers and surplus entries must end in a usable value, since these readers
// return no error.
StrokeProps stroke_of(const char* json) {
    StrokeProps s;
    rest_read_stroke_props(flat(Json::parse(json)), s);
    return s;
}

// A side without its own weight takes strokeWeight, so top 2 over weight 3 gives 2, 3, 3, 3.
// strokeCap sets both ends until strokeCapEnd replaces the end one.
TEST(RestStrokes, WeightsSidesCapsAndJoins) {
    StrokeProps s = stroke_of(R"({"strokeWeight":3,"individualStrokeWeights":{"top":2},"strokeCap":"ROUND",
        "strokeCapEnd":"LINE_ARROW","strokeJoin":"round","strokeAlign":"OUTSIDE"})");
    EXPECT_EQ(s.weight, 3);
    EXPECT_EQ(s.sides, (std::array<double, 4>{2, 3, 3, 3}));
    EXPECT_EQ(s.cap_start, StrokeCap::Round);
    EXPECT_EQ(s.cap_end, StrokeCap::LineArrow);
    // Enum names match by exact case, so "round" isn't recognised and the join stays a miter.
    EXPECT_EQ(s.join, StrokeJoin::Miter);
    EXPECT_EQ(s.align, StrokeAlign::Outside);
    StrokeProps t = stroke_of(R"({"strokeWeight":"2","individualStrokeWeights":"x","strokeCap":"NONE"})");
    EXPECT_EQ(t.weight, 1);
    EXPECT_EQ(t.sides, (std::array<double, 4>{1, 1, 1, 1}));
    EXPECT_EQ(stroke_of(R"({"strokeWeight":-1})").weight, 0);
}

// A negative dash becomes 0 and a non-number is dropped, so [4,-2,"x",6] reads as 4, 0, 6. A
// pattern of zeros alone counts as no dashes.
TEST(RestStrokes, Dashes) {
    struct Case {
        const char* json;
        std::vector<double> want;
    } cases[] = {{R"({"strokeDashes":[0,0]})", {}},
                 {R"({"strokeDashes":[4,-2,"x",6]})", {4, 0, 6}},
                 {R"({"strokeDashes":"4 2"})", {}}};
    for (const Case& c : cases) EXPECT_EQ(stroke_of(c.json).dashes, c.want) << c.json;
    // The list is cut at 256 entries, however many the file holds.
    Json many = {{"strokeDashes", Json::array()}};
    for (int i = 0; i < 300; ++i) many["strokeDashes"].push_back(1);
    StrokeProps s;
    rest_read_stroke_props(flat(many), s);
    EXPECT_EQ(s.dashes.size(), 256u);
}

// The limit is 1 / sin(angle / 2): 60 degrees gives 1 / sin 30 = 2. One degree would give about
// 114.6 and is capped at 100. Angles of 0, 180 or below zero fall back to 4.
TEST(RestStrokes, MiterAngleAndWidthProfile) {
    struct Case {
        double angle;
        double limit;
    } cases[] = {{60, 2}, {90, std::sqrt(2.0)}, {1, 100}, {0, 4}, {180, 4}, {-10, 4}};
    for (const Case& c : cases) {
        Json j = {{"strokeMiterAngle", c.angle}};
        StrokeProps s;
        rest_read_stroke_props(flat(j), s);
        EXPECT_NEAR(s.miter_limit, c.limit, 1e-9) << c.angle;
    }
    // Points come out sorted by position, and a missing third number reads as 0. "x" and [0.5] are
    // dropped because a point needs at least two numbers.
    StrokeProps p = stroke_of(R"({"strokeWidthProfile":[[1,2,0.5],[0,1],"x",[0.5]]})");
    ASSERT_TRUE(p.width_profile);
    ASSERT_EQ(p.width_profile->points.size(), 2u);
    EXPECT_EQ(p.width_profile->points[0], (WidthPoint{0, 1, 0}));
    EXPECT_EQ(p.width_profile->points[1], (WidthPoint{1, 2, 0.5}));
    // Position and third number are held to 0..1 and the width to at most 1000.
    StrokeProps q = stroke_of(R"({"strokeWidthProfile":[[2,5000,3]]})");
    EXPECT_EQ(q.width_profile->points[0], (WidthPoint{1, 1000, 1}));
    EXPECT_FALSE(stroke_of(R"({"strokeWidthProfile":[["a",1]]})").width_profile);
}

// The radii list counts only if exactly four numbers are left once other kinds are dropped:
// [1,"a",2,3,4] passes, while three or five numbers fall back to cornerRadius. Smoothing is held
// to 0..1.
TEST(RestStrokes, Corners) {
    struct Case {
        const char* json;
        std::array<double, 4> radii;
        double smoothing;
    } cases[] = {{R"({"cornerRadius":8,"rectangleCornerRadii":[1,2,3]})", {8, 8, 8, 8}, 0},
                 {R"({"rectangleCornerRadii":[1,"a",2,3,4],"cornerSmoothing":2})", {1, 2, 3, 4}, 1},
                 {R"({"cornerRadius":8,"rectangleCornerRadii":[1,2,3,4,5],"cornerSmoothing":-0.5})", {8, 8, 8, 8}, 0}};
    for (const Case& c : cases) {
        Corners k;
        rest_read_corners(flat(Json::parse(c.json)), k);
        EXPECT_EQ(k.radii, c.radii) << c.json;
        EXPECT_EQ(k.smoothing, c.smoothing) << c.json;
    }
}

TEST(RestStrokes, ExportSettings) {
    auto list = rest_read_export_settings(flat(Json::parse(R"({"exportSettings":[
        {"format":"SVG","suffix":"dark","constraint":{"type":"SCALE","value":2}},
        {"constraint":{"type":"SCALE","value":100}},
        {"constraint":{"type":"WIDTH","value":0}},
        {"format":"TIFF"}, 5]})")));
    // Bad entries still yield a setting, so positions match the source list: the bare 5 becomes a
    // default setting and the unknown TIFF becomes png.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].size, ExportSize{ExportScale{2}});
    EXPECT_EQ(list[0].suffix, "dark");
    EXPECT_EQ(list[0].format, ExportFormat::svg);
    // Scale 100 is capped at 64, and width 0 is raised to 1.
    EXPECT_EQ(list[1].size, ExportSize{ExportScale{64}});
    EXPECT_EQ(list[2].size, ExportSize{ExportWidth{1}});
    EXPECT_EQ(list[3].format, ExportFormat::png);
    EXPECT_EQ(list[4], ExportSetting{});
    EXPECT_TRUE(rest_read_export_settings(flat(Json::parse(R"({"exportSettings":"x"})"))).empty());
}

}  // namespace
}  // namespace zelto
