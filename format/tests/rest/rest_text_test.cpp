// REST text: type styles, override runs by UTF-16 index, paragraphs, features and links.
#include <gtest/gtest.h>

#include "rest_support.hpp"
#include "zelto/base/json.hpp"
#include "rest/rest_text.hpp"

namespace zelto {
namespace {

using rest_test::flat;

using rest_test::fresh_import;

// Checks how REST type styles and text nodes become text styles, character runs and paragraph
// lists. Single style fields go through this helper, which reads over a default style with a new
// import state, so warnings from one case can't reach another. Tests that check warnings keep one
// import state across several reads and empty it at the end. Whole nodes go through
// rest_read_text, which also resolves override ids against their table.
TextStyle style_of(const char* json) {
    RestImport im = fresh_import();
    return rest_read_text_style(im, flat(Json::parse(json)), TextStyle{});
}

// A non-blank fontStyle wins over the weight, while a blank one is ignored, so weight 100 still
// gives "Thin". Weights go to a nearby named step, as 449.9 gives "Regular", and italic at regular
// weight is just "Italic".
TEST(RestText, WeightAndItalicNameTheStyle) {
    struct Case {
        const char* json;
        const char* style;
    } cases[] = {{R"({"fontWeight":700,"italic":true})", "Bold Italic"},
                 {R"({"fontWeight":400,"italic":true})", "Italic"},
                 {R"({"fontWeight":449.9})", "Regular"},
                 {R"({"italic":false})", "Regular"},
                 {R"({"fontWeight":100,"fontStyle":"  "})", "Thin"},
                 {R"({"fontWeight":900,"fontStyle":"Custom"})", "Custom"}};
    for (const Case& c : cases) EXPECT_EQ(style_of(c.json).font_style, c.style) << c.json;
}

// Size 0 counts as unset and gives 12, while other sizes are held to 0.5..10000.
TEST(RestText, SizesLineHeightsAndSpacing) {
    EXPECT_EQ(style_of(R"({"fontSize":0})").font_size, 12);
    EXPECT_EQ(style_of(R"({"fontSize":0.1})").font_size, 0.5);
    EXPECT_EQ(style_of(R"({"fontSize":20000})").font_size, 10000);
    // A pixel unit without a pixel value leaves the height automatic. With no unit given, the
    // percentage wins over the pixel value.
    EXPECT_EQ(style_of(R"({"lineHeightUnit":"PIXELS"})").line_height, LineHeight{LineHeightAuto{}});
    EXPECT_EQ(style_of(R"({"lineHeightPx":20,"lineHeightPercentFontSize":150})").line_height,
              LineHeight{LineHeightPercent{150}});
    EXPECT_EQ(style_of(R"({"letterSpacing":0})").letter_spacing, LetterSpacing{LetterSpacingPercent{0}});
    EXPECT_EQ(style_of(R"({"letterSpacing":-2})").letter_spacing, LetterSpacing{LetterSpacingPixels{-2}});
    // "red" is a string and not a colour object, and a solid line alone needs no separate look, so
    // nothing is stored.
    EXPECT_FALSE(style_of(R"({"textDecorationColor":"red","textDecorationStyle":"SOLID"})").decoration_look);
    EXPECT_EQ(style_of(R"({"textDecorationStyle":"WAVY"})").decoration_look->style, DecorationStyle::wavy);
}

// The scheme is compared without regard to case, but the link is kept as written. Both refused
// links go to the same import state, which merges them into one message with a count of 2.
TEST(RestText, OnlyWebAndMailLinksAreKept) {
    RestImport im = fresh_import();
    auto link = [&](const char* url) {
        Json j = {{"hyperlink", {{"type", "URL"}, {"url", url}}}};
        return rest_read_text_style(im, flat(j), TextStyle{}).link;
    };
    EXPECT_EQ(link("https://example.com"), "https://example.com");
    EXPECT_EQ(link("MAILTO:a@b.c"), "MAILTO:a@b.c");
    EXPECT_FALSE(link("javascript:alert(1)"));
    EXPECT_FALSE(link("file:///etc/passwd"));
    EXPECT_EQ(std::move(im.warnings).into_messages(),
              std::vector<std::string>{"links of other kinds than web and mail addresses were left out (\u00d72)"});
}

// Overrides are listed per UTF-16 unit, but runs count whole characters. The ids 0, 1, 1, 2 cover
// "a", the two halves of the emoji, and "b", so id 1 gives the run 1..2 and id 2 the run 2..3. Id
// 0 means the base style and makes no run.
TEST(RestText, OverrideRunsCountUtf16CodeUnits) {
    // The literal below is split before "b" because a hex escape would otherwise take that letter
    // as another digit.
    RestImport im = fresh_import();
    // "a", U+1F600 (two code units), "b".
    Json node = {{"characters", "a\xf0\x9f\x98\x80" "b"},
                 {"characterStyleOverrides", {0, 1, 1, 2}},
                 {"styleOverrideTable", {{"1", {{"fontSize", 20}}}, {"2", {{"fontSize", 30}}}}}};
    TextData t = rest_read_text(im, flat(node));
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_EQ(t.runs[0].start, 1u);
    EXPECT_EQ(t.runs[0].end, 2u);
    EXPECT_EQ(t.runs[0].style.font_size, 20);
    EXPECT_EQ(t.runs[1].start, 2u);
    EXPECT_EQ(t.runs[1].end, 3u);
    EXPECT_EQ(t.runs[1].style.font_size, 30);
}

// Id 3 has no table entry, which warns once although two characters use it. Id 4 sets size 12,
// which the base style already has, so it makes no run.
TEST(RestText, MissingAndSameOverridesMakeNoRuns) {
    RestImport im = fresh_import();
    Json node = {{"characters", "abcd"},
                 {"characterStyleOverrides", {3, 3, 4, 4}},
                 {"styleOverrideTable", {{"4", {{"fontSize", 12}}}}}};
    TextData t = rest_read_text(im, flat(node));
    EXPECT_TRUE(t.runs.empty());
    EXPECT_EQ(std::move(im.warnings).into_messages(),
              std::vector<std::string>{"text style overrides refer to missing table entries"});
}

TEST(RestText, ParagraphsFeaturesAndLayout) {
    RestImport im = fresh_import();
    TextData t = rest_read_text(im, flat(Json::parse(R"({"characters":"one\ntwo","lineTypes":["ORDERED","NONE"],
        "lineIndentations":[12],"style":{"openTypeFlags":{"LIGA":0,"liga":1,"kerns":1},"maxLines":3.9,
        "textAutoResize":"HEIGHT","textTruncation":"ENDING"}})")));
    // Indentation 12 is cut to 8, and the second line, having no entry, gets 0.
    ASSERT_EQ(t.paragraphs.size(), 2u);
    EXPECT_EQ(t.paragraphs[0], (ParaList{ListKind::numbered, 8}));
    EXPECT_EQ(t.paragraphs[1], (ParaList{ListKind::none, 0}));
    // "kerns" is dropped, as OpenType feature tags have four characters.
    EXPECT_EQ(t.features, (std::map<std::string, bool>{{"liga", true}}));
    EXPECT_EQ(t.max_lines, 3u);
    // Truncation takes precedence over the HEIGHT resize mode.
    EXPECT_EQ(t.auto_resize, AutoResize::truncate);
    TextData b = rest_read_text(im, flat(Json::parse(R"({"characters":"one\ntwo","lineTypes":["UNORDERED","UNORDERED"]})")));
    // When the lines all share one list kind, it is stored once on the node and the per-paragraph
    // list stays empty.
    EXPECT_EQ(b.list, ListKind::bulleted);
    EXPECT_TRUE(b.paragraphs.empty());
    TextData empty = rest_read_text(im, flat(Json::object()));
    EXPECT_EQ(empty.characters, "");
    EXPECT_EQ(empty.style, TextStyle{});
    EXPECT_TRUE(empty.runs.empty());
}

}  // namespace
}  // namespace zelto
