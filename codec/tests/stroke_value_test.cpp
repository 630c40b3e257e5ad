// Stroke settings, width profiles and points, and brushes: their text, defaults, the array form and
// what the readers refuse.
#include <gtest/gtest.h>

#include "source_forms.hpp"
#include "zelto/codec/stroke_codec.hpp"

namespace zelto {
namespace {

using namespace zelto::test;
using StrokeC = ValueCodec<StrokeProps>;

constexpr std::string_view kDefaultText =
    R"({"weight":1.0,"align":"inside","sides":null,"cap_start":"none","cap_end":"none","join":"miter","miter_limit":4.0,"dashes":[]})";

TEST(StrokeValue, DefaultsWrittenAndRead) {
    EXPECT_EQ(text_of<StrokeC>(StrokeProps{}), kDefaultText);
    expect_reads<StrokeC>(kDefaultText, StrokeProps{});
    expect_reads<StrokeC>("{}", StrokeProps{});
    expect_reads<StrokeC>("[]", StrokeProps{});
    expect_reads<StrokeC>(R"({"sides": null, "width_profile": null, "brush": null, "colour": [1, 2]})", StrokeProps{});
    StrokeProps two;
    two.weight = 2;
    expect_reads<StrokeC>(R"({"weight": 2})", two);
    expect_reads<StrokeC>("[2]", two);
    two.align = StrokeAlign::Center;
    expect_reads<StrokeC>(R"([2, "center"])", two);
    StrokeProps caps;
    caps.cap_end = StrokeCap::ReversedTriangle;
    caps.join = StrokeJoin::Round;
    expect_reads<StrokeC>(R"({"cap_end": "reversedTriangle", "join": {"round": null}})", caps);
}

TEST(StrokeValue, EveryMemberWrittenAndReadBack) {
    StrokeProps s;
    s.weight = 0.5;
    s.align = StrokeAlign::Outside;
    s.sides = std::array<double, 4>{1, 2, 3, 4};
    s.cap_start = StrokeCap::LineArrow;
    s.cap_end = StrokeCap::DiamondFilled;
    s.join = StrokeJoin::Bevel;
    s.miter_limit = 0;
    s.dashes = {4, 2.5};
    s.width_profile = WidthProfile{{{0, 1, 0}, {0.5, 2, -0.25}}};
    s.brush = Brush{"ink", 2, 0.1, 0, 3, 4294967295u};
    const std::string text = text_of<StrokeC>(s);
    EXPECT_EQ(text,
              R"({"weight":0.5,"align":"outside","sides":[1.0,2.0,3.0,4.0],"cap_start":"lineArrow","cap_end":"diamondFilled",)"
              R"("join":"bevel","miter_limit":0.0,"dashes":[4.0,2.5],"width_profile":{"points":[{"t":0.0,"scale":1.0},)"
              R"({"t":0.5,"scale":2.0,"bias":-0.25}]},"brush":{"preset":"ink","spacing":2.0,"size_jitter":0.1,)"
              R"("rotation_jitter":0.0,"scatter":3.0,"seed":4294967295}})");
    expect_reads<StrokeC>(text, s);
    auto back = json_de_stroke_props_e(json_ser_stroke_props_e(s));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, s);
    // The same record as an array of its members.
    expect_reads<StrokeC>(R"([0.5, "outside", [1, 2, 3, 4], "lineArrow", "diamondFilled", "bevel", 0, [4, 2.5],
                              [[[0, 1], [0.5, 2, -0.25]]], ["ink", 2, 0.1, 0, 3, 4294967295]])",
                          s);
}

TEST(StrokeValue, WidthProfilesPointsAndBrushes) {
    // An empty profile is present: written as an object with no points.
    StrokeProps s;
    s.width_profile = WidthProfile{};
    EXPECT_NE(text_of<StrokeC>(s).find(R"("width_profile":{"points":[]})"), std::string::npos);
    expect_reads<StrokeC>(R"({"width_profile": {}})", s);
    expect_reads<StrokeC>(R"({"width_profile": []})", s);
    // -0 is zero: no bias written.
    EXPECT_EQ(text_of<ValueCodec<WidthPoint>>(WidthPoint{0.25, 1.5, -0.0}), R"({"t":0.25,"scale":1.5})");
    expect_reads<ValueCodec<WidthPoint>>(R"({"scale": 2, "t": 0.5})", WidthPoint{0.5, 2, 0});
    expect_reads<ValueCodec<WidthProfile>>(R"({"points": [[0.5, 2]]})", WidthProfile{{{0.5, 2, 0}}});

    using BrushC = ValueCodec<Brush>;
    expect_reads<BrushC>(R"({"preset": "ink"})", Brush{"ink", 1.5, 0, 0, 0, 0});
    expect_reads<BrushC>("{}", Brush{"", 1.5, 0, 0, 0, 0});
    expect_reads<BrushC>(R"({"preset": "no such preset", "seed": 7})", Brush{"no such preset", 1.5, 0, 0, 0, 7});
    EXPECT_EQ(text_of<BrushC>(Brush{"ink", 1.5, 0, 0, 0, 0}),
              R"({"preset":"ink","spacing":1.5,"size_jitter":0.0,"rotation_jitter":0.0,"scatter":0.0,"seed":0})");
    // The entry points read the same records from the text.
    JsonReader r(R"({"t": 1, "scale": 0})");
    auto p = json_de_width_point_f(r);
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(*p, (WidthPoint{1, 0, 0}));
}

TEST(StrokeValue, Refusals) {
    struct Case {
        const char* text;
        const char* error;
        unsigned sources = kAll;
    };
    for (const auto& c : std::to_array<Case>({
             {R"({"sides": [1, 2, 3]})", "invalid length 3, expected an array of length 4 at line 1 column 19"},
             {R"({"sides": 5})", "invalid type: integer `5`, expected an array of length 4 at line 1 column 11"},
             {R"({"sides": [1, 2, 3, 4, 5]})", "trailing characters at line 1 column 24", kText},
             {R"({"sides": [1, 2, 3, "4"]})", "invalid type: string \"4\", expected f64 at line 1 column 23"},
             {R"({"dashes": null})", "invalid type: null, expected a sequence at line 1 column 15"},
             {R"({"weight": "2"})", "invalid type: string \"2\", expected f64 at line 1 column 14"},
             {R"({"align": null})", "expected value at line 1 column 11", kText},
             {R"({"join": 1})", "expected value at line 1 column 10", kText},
             {R"({"cap_start": "Round"})", "unknown variant `Round`, expected one of `none`, `round`, `square`, `lineArrow`, "
                                           "`triangleArrow`, `reversedTriangle`, `circleFilled`, `diamondFilled` at line 1 column 21"},
             {R"({"weight": 1, "weight": 2})", "duplicate field `weight` at line 1 column 22", kNoTree},
             {R"({"brush": {"seed": -1}})", "invalid value: integer `-1`, expected u32 at line 1 column 21"},
             {R"({"brush": {"seed": 1.0}})", "invalid type: floating point `1.0`, expected u32 at line 1 column 22"},
             {R"({"brush": {"seed": 4294967296}})", "invalid value: integer `4294967296`, expected u32 at line 1 column 29"},
             {R"({"brush": 3})", "invalid type: integer `3`, expected struct Brush at line 1 column 11"},
             {R"({"width_profile": {"points": [{"t": 0.5}]}})", "missing field `scale` at line 1 column 40"},
             {R"({"width_profile": {"points": [{"scale": 0.5}]}})", "missing field `t` at line 1 column 44"},
             {R"({"width_profile": {"points": [[0.5]]}})", "invalid length 1, expected struct WidthPoint with 3 elements at line 1 column 35"},
             {R"({"width_profile": {"points": [[]]}})", "invalid length 0, expected struct WidthPoint with 3 elements at line 1 column 32"},
             {R"({"width_profile": "taper"})", "invalid type: string \"taper\", expected struct WidthProfile at line 1 column 25"},
             {R"(true)", "invalid type: boolean `true`, expected struct StrokeProps at line 1 column 4"},
         })) {
        expect_refuses<StrokeC>(c.text, c.error, c.sources);
    }
}

}  // namespace
}  // namespace zelto
