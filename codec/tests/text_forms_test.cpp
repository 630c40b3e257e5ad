// The file forms of text styles and bodies: golden text in declared order with the skip rules, and
// the same values or refusals from text, buffered content and a tree.
#include "form_cases.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// ---- text

TEST(TextForms, TextStyleSkipRulesAndNullFills) {
    TextStyle s;
    const std::string plain =
        R"({"font_family":"Inter","font_style":"Regular","font_size":12.0,"line_height":{"unit":"auto"},)"
        R"("letter_spacing":{"unit":"percent","value":0.0},"decoration":"none","case":"original","fills":null,)"
        R"("link":null})";
    EXPECT_EQ(text_of(s), plain);
    round_trip(s);
    s.fills.emplace();
    s.style_id = "S:4";
    s.variations = {{"wght", 700}, {"opsz", 14}};
    s.line_height = LineHeightPixels{24};
    const std::string text = text_of(s);
    EXPECT_NE(text.find(R"("line_height":{"unit":"pixels","value":24.0})"), std::string::npos);
    EXPECT_NE(text.find(R"("fills":[],"link":null,"variations":{"opsz":14.0,"wght":700.0},"style_id":"S:4"})"),
              std::string::npos);
    round_trip(s);

    // `null` for an optional member is absent; `[]` is an empty list of fills, not absent.
    TextStyle empty_fills;
    empty_fills.fills.emplace();
    read_cases<TextStyle>({
        {R"({"style_id":null,"fills":null,"decoration_look":null,"link":null})", TextStyle{}},
        {R"({"fills":[]})", empty_fills},
        {"[]", TextStyle{}},
        {R"({"font_family":null})", std::nullopt, "invalid type: null, expected a string"},
        {R"({"variations":null})", std::nullopt, "invalid type: null, expected a map"},
        {R"({"case":"small_caps"})", std::nullopt,
         "unknown variant `small_caps`, expected one of `original`, `upper`, `lower`, `title`, `smallCaps`"},
    });
}

TEST(TextForms, LineHeightAndLetterSpacingFromBufferedContent) {
    read_cases<LineHeight>(
        {
            {R"({"unit":"auto"})", LineHeightAuto{}},
            {R"({"unit":"auto","value":null})", LineHeightAuto{}},
            {R"({"value":24,"unit":"pixels"})", LineHeightPixels{24}},
            {R"({"unit":"percent","value":120,"note":1})", LineHeightPercent{120}},
            {R"({"unit":{"pixels":null},"value":2})", LineHeightPixels{2}},
            {R"(["pixels",24])", LineHeightPixels{24}},
            {"[1,24]", LineHeightPixels{24}},
            {R"(["auto",null])", LineHeightAuto{}},
            {R"({"unit":"auto","value":0})", std::nullopt,
             "invalid type: integer `0`, expected unit variant LineHeight::Auto"},
            {R"({"unit":"pixels"})", std::nullopt, "missing field `value`"},
            {R"({"value":24})", std::nullopt, "missing field `unit`"},
            {"{}", std::nullopt, "missing field `unit`"},
            {R"({"unit":"pixels","value":24,"unit":"pixels"})", std::nullopt, "duplicate field `unit`"},
            {R"({"value":1,"value":2,"unit":"pixels"})", std::nullopt, "duplicate field `value`"},
            {R"({"unit":1,"value":2})", std::nullopt, "invalid type: integer `1`, expected string or map"},
            {"24", std::nullopt, "invalid type: integer `24`, expected adjacently tagged enum LineHeight"},
            {"[3,24]", std::nullopt, "invalid value: integer `3`, expected variant index 0 <= i < 3"},
            {R"(["auto"])", std::nullopt, "invalid length 1, expected adjacently tagged enum LineHeight"},
            {"[]", std::nullopt, "invalid length 0, expected adjacently tagged enum LineHeight"},
            {R"(["pixels",1,2])", std::nullopt, "invalid length 3, expected 2 elements in sequence"},
            {R"([{"pixels":null},2])", std::nullopt, "invalid type: map, expected variant identifier"},
        },
        true);
    read_cases<LetterSpacing>(
        {
            {R"({"unit":"pixels","value":-0.5})", LetterSpacingPixels{-0.5}},
            {R"({"unit":"em","value":1})", std::nullopt, "unknown variant `em`, expected `pixels` or `percent`"},
            {R"({"unit":"percent"})", std::nullopt, "missing field `value`"},
            {"[2,1]", std::nullopt, "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        },
        true);
    // Straight from the text the value is buffered, and a refusal stands after it.
    EXPECT_EQ(from_text<LineHeight>(R"({"unit":"pixels"})").error().text, "missing field `value` at line 1 column 17");
    // The written form is read in one pass; a fault of its text stands where the buffered read meets it.
    const std::pair<std::string, std::string> faults[] = {
        {R"({"unit":"pixels","value":1.e5})", "invalid number at line 1 column 28"},
        {R"({"unit":"pixels","value":1-2})", "expected `,` or `}` at line 1 column 27"},
        {R"({"unit":"pixels","value":-})", "invalid number at line 1 column 27"},
        {R"({"unit":"pixels","value":1e999})", "number out of range at line 1 column 31"},
    };
    for (const auto& [text, message] : faults) {
        EXPECT_EQ(from_text<LineHeight>(text).error().text, message) << text;
        EXPECT_EQ(from_text<LetterSpacing>(text).error().text, message) << text;
    }
    EXPECT_EQ(text_of(LineHeight{LineHeightPercent{150}}), R"({"unit":"percent","value":150.0})");
    EXPECT_EQ(text_of(LetterSpacing{LetterSpacingPixels{1}}), R"({"unit":"pixels","value":1.0})");
}

TEST(TextForms, ParagraphListsAndTextBodies) {
    EXPECT_EQ(text_of(ParaList{}), R"({"list":"none","indent":0})");
    read_cases<ParaList>({
        {"{}", ParaList{}},
        {R"({"list":"bulleted","indent":3})", ParaList{ListKind::bulleted, 3}},
        {R"({"indent":256})", std::nullopt, "invalid value: integer `256`, expected u8"},
        {R"({"list":1})", std::nullopt, "invalid type: integer `1`, expected string or map"},
    },
               true);

    TextData t;
    EXPECT_EQ(text_of(t), R"({"characters":"","style":)" + text_of(TextStyle{}) + "}");
    read_cases<TextData>({
        {"{}", TextData{}},
        {R"({"align_h":"Center"})", std::nullopt,
         "unknown variant `Center`, expected one of `left`, `center`, `right`, `justified`"},
        {R"({"leading_trim":"cap_height"})", std::nullopt, "unknown variant `cap_height`, expected `none` or `capHeight`"},
        {R"({"auto_resize":"auto"})", std::nullopt,
         "unknown variant `auto`, expected one of `widthAndHeight`, `height`, `none`, `truncate`"},
        {R"({"align_v":{"top":null,"bottom":null}})", std::nullopt, "invalid value: map, expected map with a single key"},
    },
               true);

    t.characters = "Hi\nthere";
    t.max_lines = 3;
    t.align_v = TextAlignV::middle;
    t.hanging_list = true;
    t.features = {{"liga", false}, {"calt", true}};
    t.paragraphs = {ParaList{ListKind::numbered, 1}, ParaList{}};
    t.runs = {StyleRun{5, 5, TextStyle{}}};
    t.path = TextPath{"M0 0L10 0", 2, false};
    const std::string text = text_of(t);
    EXPECT_NE(text.find(R"("runs":[{"start":5,"end":5,"style":{)"), std::string::npos);
    EXPECT_NE(text.find(R"("align_v":"middle","paragraphs":[{"list":"numbered","indent":1},{"list":"none","indent":0}],)"
                        R"("hanging_list":true,"max_lines":3,"features":{"calt":true,"liga":false},)"
                        R"("path":{"d":"M0 0L10 0","start":2.0}})"),
              std::string::npos)
        << text;
    round_trip(t);
}

}  // namespace
}  // namespace zelto
