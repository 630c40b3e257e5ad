// Text values as the store reads them: the text body and its style, runs, the two adjacently tagged
// measures, decoration looks, paragraphs, features and paths.
#include "store_reads.hpp"

#include "zelto/codec/text_codec.hpp"

namespace zelto {
namespace {

using test::kBuffered;
using test::kDirect;
using test::store_cases;

TEST(StoreText, BodyAndStyle) {
    store_cases<TextData>({
        {"{}", R"(~[""])"},
        {R"({"characters": "Hi"})", R"(~["Hi"])"},
        {R"({"characters": "a", "fontWeight": 700})", R"(~["a"])"},
        {R"(["", {}, [], "widthAndHeight", "left", "top", 0, 0, "none", [], 0, false, false, "none", 0, {}, null, 1])",
         "invalid length 18, expected 17 elements in sequence", kBuffered},
        {R"({"characters": 5})", "invalid type: integer `5`, expected a string"},
        {R"({"style": null})", "invalid type: null, expected struct TextStyle"},
        {R"({"runs": null})", "invalid type: null, expected a sequence"},
        {R"({"max_lines": 3})", R"(~{"max_lines": 3, "characters": ""})"},
        {R"({"max_lines": -1})", "invalid value: integer `-1`, expected u32"},
        {R"({"max_lines": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"max_lines": 2.5})", "invalid type: floating point `2.5`, expected u32"},
        {R"({"features": {"liga": 0}})", "invalid type: integer `0`, expected a boolean"},
        {R"({"features": []})", "invalid type: sequence, expected a map"},
        {R"({"paragraphs": [{"list": "bulleted", "indent": 2}, ["numbered", 1], {}]})",
         R"(~{"paragraphs": [["bulleted", 2], ["numbered", 1], ["none", 0]]})"},
        {R"({"paragraphs": [{"indent": 256}]})", "invalid value: integer `256`, expected u8"},
        {R"({"paragraphs": [{"list": "Bulleted"}]})", "unknown variant `Bulleted`, expected one of `none`, `bulleted`, `numbered`"},
        {R"({"paragraphs": {}})", "invalid type: map, expected a sequence"},
        {R"({"path": null})", "~{}"},
        {R"({"path": {"d": "M0 0"}})", R"(~{"path": ["M0 0", 0, false]})"},
        {R"({"path": "M0 0"})", R"(invalid type: string "M0 0", expected struct TextPath)"},
        // The first bad member in key order: `case` sorts before `font_size`.
        {R"({"style": {"font_size": "x", "case": "Upper"}})",
         "unknown variant `Upper`, expected one of `original`, `upper`, `lower`, `title`, `smallCaps`"},
    });
    store_cases<TextStyle>({
        {"[]", "~{}"},
        {R"(["Roboto"])", R"(~{"font_family": "Roboto"})"},
        {R"(["Inter", "Regular", 12, {"unit": "auto"}, {"unit": "percent", "value": 0}, "none", null, "original", null, null, {}, null, 1])",
         "invalid length 13, expected 12 elements in sequence", kBuffered},
        {R"({"font_size": 14})", R"(~{"font_size": 14.0})"},
        {R"({"font_size": "14"})", R"(invalid type: string "14", expected f64)"},
        {R"({"font_size": null})", "invalid type: null, expected f64"},
        {R"({"variations": {"wght": 650}})", R"(~{"variations": {"wght": 650.0}})"},
        {R"({"variations": {"wght": "650"}})", R"(invalid type: string "650", expected f64)"},
        {R"({"letter_spacing": {"unit": "percent"}})", "missing field `value`"},
        // The fills are optional: null and a missing key are none, [] a present empty list.
        {R"({"fills": null})", "~{}"},
        {R"({"fills": ["x"]})", R"(invalid type: string "x", expected struct Paint)"},
        {R"({"decoration_look": null})", "~{}"},
        {R"({"decoration_look": {"skip_ink": 1}})", "invalid type: integer `1`, expected a boolean"},
        {R"({"decoration_look": {"thickness": 2}})", "invalid type: integer `2`, expected adjacently tagged enum LineHeight"},
    });
    auto none = test::store_read<TextStyle>(test::store_json(R"({"fills": null})"), kDirect);
    auto empty = test::store_read<TextStyle>(test::store_json(R"({"fills": []})"), kDirect);
    ASSERT_TRUE(none && empty);
    EXPECT_FALSE(none->fills);
    ASSERT_TRUE(empty->fills);
    EXPECT_TRUE(empty->fills->empty());
    EXPECT_NE(*none, *empty);
    auto defaults = test::store_read<TextStyle>(test::store_json("{}"), kDirect);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->letter_spacing, LetterSpacing(LetterSpacingPercent{0}));
    auto looks = test::store_read<TextStyle>(test::store_json(R"({"decoration_look": []})"), kBuffered);
    ASSERT_TRUE(looks) << looks.error();
    EXPECT_EQ(looks->decoration_look, DecorationLook{});
}

TEST(StoreText, RunsAndMeasures) {
    store_cases<StyleRun>({
        {R"({"start": 0, "end": 5})", "missing field `style`"},
        {R"({"end": 5, "style": {}})", "missing field `start`"},
        {"[0, 5]", "invalid length 2, expected struct StyleRun with 3 elements"},
        {"[0, 5, {}]", R"(~{"start": 0, "end": 5, "style": {}})"},
        {"[0, 5, {}, 1]", "invalid length 4, expected fewer elements in array", kDirect},
        {"[0, 5, {}, 1]", "invalid length 4, expected 3 elements in sequence", kBuffered},
        // Text positions are the document's indexes ("usize").
        {R"({"start": -1, "end": 5, "style": {}})", "invalid value: integer `-1`, expected usize"},
        {R"({"start": 1.0, "end": 5, "style": {}})", "invalid type: floating point `1.0`, expected usize"},
        // Positions are taken as they come.
        {R"({"start": 9, "end": 2, "style": {}})", R"(~[9, 2, {}])"},
    });
    store_cases<LineHeight>({
        {R"({"unit": "auto"})", R"(={"unit": "auto"})"},
        {R"({"unit": "auto", "value": null})", R"(={"unit": "auto"})"},
        {R"({"unit": "pixels"})", "missing field `value`"},
        {R"({"value": 20})", "missing field `unit`"},
        {R"({"unit": "percent", "value": 120})", R"(={"unit": "percent", "value": 120.0})"},
        {R"({"unit": "auto", "value": 3})", "invalid type: integer `3`, expected unit variant LineHeight::Auto"},
        {R"({"unit": {"pixels": null}, "value": 4})", R"(={"unit": "pixels", "value": 4.0})"},
        {R"({"unit": "em", "value": 1})", "unknown variant `em`, expected one of `auto`, `pixels`, `percent`"},
        // The unit is a unit enumeration: an integer never names it.
        {R"({"unit": 1, "value": 4})", "invalid type: integer `1`, expected string or map"},
        {R"(["pixels", 20])", R"(={"unit": "pixels", "value": 20.0})"},
        {R"([2, 150])", R"(={"unit": "percent", "value": 150.0})", kBuffered},
        {R"([2, 150])", "invalid type: integer `2`, expected variant identifier", kDirect},
        {R"(["auto"])", "invalid length 1, expected adjacently tagged enum LineHeight"},
        {R"(["auto", null])", R"(={"unit": "auto"})"},
        {"[]", "invalid length 0, expected adjacently tagged enum LineHeight"},
        {R"(["pixels", 12, 0])", "invalid length 3, expected fewer elements in array", kDirect},
        {R"(["pixels", 12, 0])", "invalid length 3, expected 2 elements in sequence", kBuffered},
        {R"("auto")", R"(invalid type: string "auto", expected adjacently tagged enum LineHeight)"},
    });
    store_cases<LetterSpacing>({
        {R"({"unit": "em", "value": 1})", "unknown variant `em`, expected `pixels` or `percent`"},
        {R"({"unit": "pixels", "value": 2})", R"(={"unit": "pixels", "value": 2.0})"},
    });
}

}  // namespace
}  // namespace zelto
