// Key case conversion of command values into model records, and the short forms of a text style's
// line height and letter spacing.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/style.hpp"
#include "areas/styles/style_values.hpp"

namespace zelto {
namespace {

using test::args_of;

// Each ASCII capital becomes an underscore and its lowercase letter, even at the start of a key,
// so `ABC` gives `_a_b_c`. Letters outside ASCII are left alone. Everything under `kind` keeps its
// keys at any depth, while string values are never rewritten.
TEST(SnakeKeys, CapitalsBecomeUnderscoresTypeAndKindStayWhole) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"blendMode": 1})", R"({"blend_mode": 1})"},
        {R"({"ABC": 1})", R"({"_a_b_c": 1})"},
        {"{\"\xC3\x89t\xC3\xA9Ok\": 1}", "{\"\xC3\x89t\xC3\xA9_ok\": 1}"},
        {R"({"effects": [{"type": "dropShadow", "offsetX": 2}]})", R"({"effects": [{"type": "dropShadow", "offset_x": 2}]})"},
        {R"({"kind": {"innerKey": {"deepKey": 1}}, "outerKey": {"innerKey": 2}})",
         R"({"kind": {"innerKey": {"deepKey": 1}}, "outer_key": {"inner_key": 2}})"},
        // Both keys give one name: the snake-case one sorts later and stays.
        {R"({"minWidth": 1, "min_width": 2})", R"({"min_width": 2})"},
        {R"([{"aB": null}, "cD", 3])", R"([{"a_b": null}, "cD", 3])"},
    };
    // Both sides are parsed, so spacing in the literals doesn't matter.
    for (auto [in, want] : cases) EXPECT_EQ(json_snake_keys(json_parse(in)), json_parse(want)) << in;
}

// Creates styles through the real command, so the short forms are tested on the path from
// arguments to the stored record.
struct TextStyleShorthands : test::EngineFixture {
    TextStyle created(const Json& value) {
        run("style.create", args_of({{"type", "text"}, {"name", "T"}, {"value", value}}));
        // Relies on a new style being appended last. `std::get` throws if that style isn't a text
        // style.
        return std::get<StyleText>(doc().styles->back().kind).style;
    }
};

TEST_F(TextStyleShorthands, LineHeightAndLetterSpacingTakeTheNodePropertyForms) {
    struct Case {
        Json line_height;
        LineHeight want;
    };
    // A bare number and a `px` text both mean pixels; the last case is the full object form, which
    // must still work.
    const Case heights[] = {
        {"140%", LineHeightPercent{140}},
        {"AUTO", LineHeightAuto{}},
        {24, LineHeightPixels{24}},
        {"18px", LineHeightPixels{18}},
        {json_parse(R"({"unit": "percent", "value": 120})"), LineHeightPercent{120}},
    };
    for (const Case& c : heights)
        EXPECT_EQ(created(Json{{"font_size", 12}, {"line_height", c.line_height}}).line_height, c.want) << c.line_height.dump();
    // Letter spacing may be negative, and a bare number again means pixels.
    EXPECT_EQ(created(Json{{"letter_spacing", "-2%"}}).letter_spacing, LetterSpacing(LetterSpacingPercent{-2}));
    EXPECT_EQ(created(Json{{"letter_spacing", 1.5}}).letter_spacing, LetterSpacing(LetterSpacingPixels{1.5}));
    // A form that does not parse reaches the reader as given, which refuses it.
    for (const char* form : {"tall", " 150% ", "150 %", "18 px", "+18px"})
        EXPECT_NE(err("style.create", args_of({{"type", "text"}, {"name", "T"}, {"value", Json{{"line_height", form}}}})), "ok")
            << form;
    // Values already in object form and unrelated keys pass through. A bare string comes back as
    // it is, since short forms are only looked for under their keys.
    const Json untouched = Json{{"line_height", Json{{"unit", "pixels"}, {"value", 3}}}, {"other", "x"}};
    EXPECT_EQ(style_text_value_shorthands(untouched), untouched);
    EXPECT_EQ(style_text_value_shorthands(Json("140%")), Json("140%"));
}

// Calls the reader directly, without the command around it. Links in the input are ignored without
// an error, and an unknown key leaves the default in place.
TEST(TextStyleValue, ReadsTheShortFormsAndDropsTheLinks) {
    auto ts = style_text_from_json("style.create", json_parse(R"({"line_height": "150%", "letter_spacing": 2,
        "link": "x", "style_id": "S:1", "fontSize": 20})"));
    ASSERT_TRUE(ts) << cmd_error_fmt(ts.error());
    EXPECT_EQ(ts->line_height, LineHeight(LineHeightPercent{150}));
    EXPECT_EQ(ts->letter_spacing, LetterSpacing(LetterSpacingPixels{2}));
    EXPECT_FALSE(ts->link || ts->style_id);
    EXPECT_EQ(ts->font_size, 12) << "keys are read as given: fontSize is not font_size";
    EXPECT_FALSE(style_text_from_json("style.create", Json{{"line_height", "tall"}}));
}

}  // namespace
}  // namespace zelto
