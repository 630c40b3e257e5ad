/*
 * Checks what each property key does to a text layer's data and the exact words with which a bad
 * value is refused. Most tests go through the fixture's apply and err; others call the value
 * readers and the range styler directly, and the last one runs commands on a whole engine. Numbers
 * out of range are clamped for some keys and refused for others, so both outcomes are pinned down.
 * Assertions within a test build on the state left by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include <fmt/format.h>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "zelto/engine/props/text_props.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

// Starts each refusal made under the name node.set. Tests that pass another command name to the
// styler need their own prefix.
constexpr std::string_view kBad = "invalid parameters for `node.set`: ";

// Holds one text layer and one rectangle, which is there to be refused as not being text. The
// members are initialised from the base fixture's doc and page, which exist by then.
struct TextProps : test::PropsFixture {
    NodeId text = make_text("Hello");
    NodeId rect = test::add_rect(doc, 0, 0, 100, 50);

    NodeId make_text(std::string chars) {
        TextData t;
        t.characters = std::move(chars);
        return *doc_create_node(doc, page, t, "Text", 0, 0, 50, 20);
    }
    // An id of 0 stands for the fixture's own text layer, so most tests can write t() alone.
    const TextData& t(NodeId id = 0) { return (*doc_node(doc, id ? id : text)->as<TextData>()); }
};

TEST_F(TextProps, CharactersReplaceTheTextAndRecordTheOverride) {
    // A number is taken as its text here, although typing into an edited text refuses one. Null
    // has no text and is refused.
    ASSERT_TRUE(apply(text, R"({"characters": 12})"));
    EXPECT_EQ(t().characters, "12");
    EXPECT_TRUE(doc_node(doc, text)->overrides().contains("characters"));
    // The key text is another name for characters.
    ASSERT_TRUE(apply(text, R"({"text": "Grüße"})"));
    EXPECT_EQ(t().characters, "Grüße");
    EXPECT_EQ(err(text, R"({"characters": null})"), std::string(kBad) + "`characters` must be a string");
    EXPECT_EQ(err(rect, R"({"characters": "x"})"), fmt::format("{}node {} is not text", kBad, rect));
}

TEST_F(TextProps, OneLayerHoldsAtMostAMillionCharacters) {
    // Exactly the limit is accepted. One character more is refused rather than cut off, so the old
    // text keeps its full length.
    const std::string most(kTextMaxChars, 'a');
    ASSERT_TRUE(apply(text, Json{{"characters", most}}));
    EXPECT_EQ(t().characters.size(), kTextMaxChars);
    EXPECT_EQ(err(text, Json{{"characters", most + "b"}}),
              std::string(kBad) + "a text layer holds at most 1000000 characters, not 1000001");
    EXPECT_EQ(t().characters.size(), kTextMaxChars);
}

TEST_F(TextProps, ParagraphSettings) {
    // Choice words match whatever their case, spaces or underscores: "width and height" reads as
    // widthAndHeight and "cap_height" as capHeight. Numbers may come as strings and are clamped,
    // so a spacing of -3 becomes 0, a list spacing of 50000 becomes 10000 and a maxLines of -3
    // becomes 0.
    ASSERT_TRUE(apply(text, R"({"textAlignHorizontal": "JUSTIFIED", "textAlignVertical": "Middle",
                                "textAutoResize": "width and height", "leadingTrim": "cap_height",
                                "paragraphSpacing": -3, "paragraphIndent": "12", "listSpacing": 50000,
                                "maxLines": -3, "hangingPunctuation": true, "hangingList": false})"));
    EXPECT_EQ(t().align_h, TextAlignH::justified);
    EXPECT_EQ(t().align_v, TextAlignV::middle);
    EXPECT_EQ(t().auto_resize, AutoResize::widthAndHeight);
    EXPECT_EQ(t().leading_trim, LeadingTrim::capHeight);
    EXPECT_EQ(t().paragraph_spacing, 0);
    EXPECT_EQ(t().paragraph_indent, 12);
    EXPECT_EQ(t().list_spacing, 10000);
    EXPECT_EQ(t().max_lines, 0u);
    EXPECT_TRUE(t().hanging_punctuation);
    // A fraction of a line is cut off, so 3.9 gives 3. A spacing that isn't a number raises no
    // error, and the value is still 0 afterwards.
    ASSERT_TRUE(apply(text, R"({"maxLines": 3.9, "paragraphSpacing": "wide"})"));
    EXPECT_EQ(t().max_lines, 3u);
    EXPECT_EQ(t().paragraph_spacing, 0);

    // The message repeats the key as the caller wrote it, here the short form textAlign, and lists
    // the accepted words.
    EXPECT_EQ(err(text, R"({"textAlign": "middle"})"), std::string(kBad) + "textAlign: left|center|right|justified");
    EXPECT_EQ(err(text, R"({"textAlignVertical": 1})"), std::string(kBad) + "textAlignVertical: top|middle|bottom");
    EXPECT_EQ(err(text, R"({"textAutoResize": "grow"})"),
              std::string(kBad) + "textAutoResize: widthAndHeight|height|none|truncate");
    EXPECT_EQ(err(text, R"({"leadingTrim": "baseline"})"), std::string(kBad) + "leadingTrim: none|capHeight");
    EXPECT_EQ(err(text, R"({"hangingList": 1})"), std::string(kBad) + "`hangingList` must be true or false");
    // The value is checked before the kind for these keys, the kind first for the style and list keys.
    EXPECT_EQ(err(rect, R"({"textAlign": "sideways"})"), std::string(kBad) + "textAlign: left|center|right|justified");
    EXPECT_EQ(err(rect, R"({"fontSize": "big"})"), fmt::format("{}node {} is not text", kBad, rect));
    EXPECT_EQ(err(rect, R"({"listStyle": "dots"})"), fmt::format("{}node {} is not text", kBad, rect));
}

TEST_F(TextProps, Features) {
    // Null means no setting of its own, so kern is missing from the stored map, and 1 counts as
    // true.
    ASSERT_TRUE(apply(text, R"({"openTypeFeatures": {"liga": false, "kern": null, "ss01": 1}})"));
    EXPECT_EQ(t().features, (std::map<std::string, bool>{{"liga", false}, {"ss01", true}}));
    // The reader keeps what the layer's map cannot hold: kern comes back as an empty value, so a
    // caller can tell a feature to be reset from one not mentioned. The string "0" reads as false.
    auto list = cmd_json_features("text.setFeatures", json_parse(R"({"liga": false, "kern": null, "ss01": "0"})"));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (std::vector<FeatureSwitch>{{"kern", std::nullopt}, {"liga", false}, {"ss01", false}}));
    // Tags are not trimmed: the trailing space makes this one five characters long.
    EXPECT_EQ(err(text, R"({"features": {"smcp ": true}})"),
              std::string(kBad) + "`smcp ` is not a 4-character OpenType feature tag");
    EXPECT_EQ(err(text, R"({"fontFeatures": {"liga": "on"}})"), std::string(kBad) + "feature `liga` must be true, false or null");
    EXPECT_EQ(err(text, R"({"textFeatures": ["liga"]})"), std::string(kBad) + R"(features: {tag: bool}, e.g. {"liga": false})");
}

TEST_F(TextProps, Lists) {
    const NodeId lines = make_text("one\ntwo\nthree");
    // Positions 0 to 1 touch only the first line, and that whole paragraph becomes an item. Since
    // the lines now differ, all three get a record.
    ASSERT_TRUE(apply(lines, R"({"listStyle": "bulleted", "start": 0, "end": 1})"));
    ASSERT_EQ(t(lines).paragraphs.size(), 3u);
    EXPECT_EQ(t(lines).paragraphs[0].list, ListKind::bulleted);
    EXPECT_EQ(t(lines).paragraphs[1].list, ListKind::none);
    // With no range given the key acts on every paragraph. The level of 12 is clamped to 8.
    ASSERT_TRUE(apply(lines, R"({"indentation": 12})"));
    EXPECT_EQ(t(lines).paragraphs[0].indent, 8);
    EXPECT_EQ(t(lines).paragraphs[1].indent, 0);  // plain lines stay at level 0
    // Once every line is plain again the records fold away, and the level of 8 goes with them.
    ASSERT_TRUE(apply(lines, R"({"listStyle": "none"})"));
    EXPECT_TRUE(t(lines).paragraphs.empty());
    EXPECT_EQ(t(lines).list, ListKind::none);
    // One kind for the whole layer needs no records; it is stored in list alone.
    ASSERT_TRUE(apply(lines, R"({"listStyle": "Numbered"})"));
    EXPECT_TRUE(t(lines).paragraphs.empty());
    EXPECT_EQ(t(lines).list, ListKind::numbered);
    EXPECT_EQ(err(lines, R"({"listStyle": "dots"})"), std::string(kBad) + "listStyle: none|bulleted|numbered");
    EXPECT_EQ(err(lines, R"({"indentation": "deep"})"), std::string(kBad) + "indentation: a list level 0-8");
}

TEST_F(TextProps, StyleKeysActOnTheRange) {
    // The end is exclusive, so this styles the two characters at 1 and 2 and gives one run from 1
    // to 3.
    ASSERT_TRUE(apply(text, R"({"fontSize": 20, "start": 1, "end": 3})"));
    ASSERT_EQ(t().runs.size(), 1u);
    EXPECT_EQ(t().runs[0].start, 1u);
    EXPECT_EQ(t().runs[0].end, 3u);
    EXPECT_EQ(t().runs[0].style.font_size, 20);
    ASSERT_TRUE(apply(text, R"({"fontSize": 12, "start": 1, "end": 3})"));
    EXPECT_TRUE(t().runs.empty());  // back to the base style: no run
    // An empty range, a start past the text and an end before the start are all accepted and
    // change nothing, neither runs nor the base style.
    ASSERT_TRUE(apply(text, R"({"fontSize": 30, "start": 3, "end": 3})"));
    ASSERT_TRUE(apply(text, R"({"fontSize": 30, "start": 99})"));
    ASSERT_TRUE(apply(text, R"({"fontSize": 30, "start": 4, "end": 2})"));
    EXPECT_TRUE(t().runs.empty());
    EXPECT_EQ(t().style.font_size, 12);
    // The range is clipped to 0-5, the whole of "Hello". Styling everything changes the base style
    // and adds no run.
    ASSERT_TRUE(apply(text, R"({"fontSize": "14", "start": -5, "end": 99})"));
    EXPECT_EQ(t().style.font_size, 14);
    const NodeId empty = make_text("");
    // An empty text has no characters to carry a run, so the base style takes the size even though
    // the start lies past the end. The size of 6000 is clamped to 5000.
    ASSERT_TRUE(apply(empty, R"({"fontSize": 6000, "start": 3})"));
    EXPECT_EQ(t(empty).style.font_size, 5000);
}

TEST_F(TextProps, RangeStyleKeys) {
    TextData body;
    body.characters = "Hello";
    // Each call covers all five characters of "Hello", so the outcome can be read from body.style
    // without looking at runs.
    auto set = [&](const char* key, const char* value) {
        auto s = cmd_text_range_style("text.style", body, 0, 5, key, json_parse(value));
        return s ? std::string("ok") : cmd_error_fmt(s.error());
    };
    const std::string bad = "invalid parameters for `text.style`: ";
    struct Size {
        const char* value;
        double want;
    };
    // Sizes are kept between 1 and 5000, and a number in a string is read as that number.
    for (auto c : std::to_array<Size>({{"0", 1}, {"6000", 5000}, {R"("12")", 12}})) {
        ASSERT_EQ(set("fontSize", c.value), "ok");
        EXPECT_EQ(body.style.font_size, c.want) << c.value;
    }
    struct Weight {
        const char* before;
        const char* value;
        const char* want;
    };
    // The weight is rounded to the nearest hundred and turned into a style name: 550 goes up to
    // 600, Semi Bold, and 449.9 down to 400, Regular. Values beyond the ends become Thin or Black.
    // Italic survives the change, and at 400 it stands alone as "Italic" with no "Regular" before
    // it.
    for (auto c : std::to_array<Weight>({{"Regular", "550", "Semi Bold"},
                                         {"Regular", "449.9", "Regular"},
                                         {"Regular", "0", "Thin"},
                                         {"Regular", "2000", "Black"},
                                         {"Bold Italic", "300", "Light Italic"},
                                         {"Italic", "400", "Italic"}})) {
        body.style.font_style = c.before;
        ASSERT_EQ(set("fontWeight", c.value), "ok");
        EXPECT_EQ(body.style.font_style, c.want) << c.before << " " << c.value;
    }
    // Naming a style removes the wght axis, which would otherwise override the name when a face is
    // chosen. Other axes such as wdth stay.
    body.style.variations = {{"wght", 650}, {"wdth", 90}};
    ASSERT_EQ(set("fontStyle", R"("Bold")"), "ok");
    EXPECT_EQ(body.style.font_style, "Bold");
    EXPECT_EQ(body.style.variations, (std::map<std::string, double>{{"wdth", 90}}));
    EXPECT_EQ(set("fontStyle", "null"), bad + "`fontStyle` must be a string");
    EXPECT_EQ(set("fontWeight", R"("heavy")"), bad + "`fontWeight` must be a number");
    EXPECT_EQ(set("fontFamily", "[]"), bad + "`fontFamily` must be a string");

    ASSERT_EQ(set("textDecoration", R"("UNDERLINE")"), "ok");
    EXPECT_EQ(body.style.decoration, TextDecoration::underline);
    EXPECT_EQ(set("textDecoration", R"("overline")"), bad + "textDecoration: none|underline|strikethrough");
    ASSERT_EQ(set("textCase", R"("small caps")"), "ok");
    EXPECT_EQ(body.style.case_, TextCase::smallCaps);
    ASSERT_EQ(set("textCase", R"("SMALL_CAPS")"), "ok");
    EXPECT_EQ(set("textCase", R"("shout")"), bad + "textCase: original|upper|lower|title|smallCaps");

    // A number becomes its text, and null removes the link.
    ASSERT_EQ(set("hyperlink", "42"), "ok");
    EXPECT_EQ(body.style.link, "42");
    ASSERT_EQ(set("hyperlink", "null"), "ok");
    EXPECT_FALSE(body.style.link);

    // A single colour is turned into a list of one paint. Null removes the text's own fills
    // altogether, which is not the same as an empty list.
    ASSERT_EQ(set("textFills", R"("#FF0000")"), "ok");
    ASSERT_TRUE(body.style.fills);
    EXPECT_EQ(body.style.fills->size(), 1u);
    ASSERT_EQ(set("textFills", "null"), "ok");
    EXPECT_FALSE(body.style.fills);
    EXPECT_EQ(set("textFills", "true"), bad + "textFills: paints");

    // Null removes one axis: the wdth of 90 left over from the fontStyle step goes, while wght is
    // set to 550.
    ASSERT_EQ(set("fontVariations", R"({"wght": 550, "wdth": null})"), "ok");
    EXPECT_EQ(body.style.variations, (std::map<std::string, double>{{"wght", 550}}));
    // Null for the whole key, here under its other name, clears every axis.
    ASSERT_EQ(set("variationSettings", "null"), "ok");
    EXPECT_TRUE(body.style.variations.empty());
    // An axis value that is too large is refused, not clamped, with the same message as one that
    // isn't a number.
    EXPECT_EQ(set("fontVariations", R"({"wght": 2000000})"), bad + "axis `wght` must be a number or null");
    EXPECT_EQ(set("fontVariations", R"({"weight": 400})"), bad + "`weight` is not a 4-character OpenType axis tag");
    EXPECT_EQ(set("fontVariations", "400"), bad + R"(variations: {axis: number}, e.g. {"wght": 550, "wdth": 85})");

    EXPECT_EQ(set("color", R"("red")"), "ok");  // outside the table: ignored
}

TEST_F(TextProps, DecorationLook) {
    TextData body;
    body.characters = "Hello";
    auto set = [&](const char* key, const char* value) {
        auto s = cmd_text_range_style("node.set", body, 0, 5, key, json_parse(value));
        return s ? std::string("ok") : cmd_error_fmt(s.error());
    };
    ASSERT_EQ(set("textDecorationStyle", R"("WAVY")"), "ok");
    EXPECT_EQ(body.style.decoration_look->style, DecorationStyle::wavy);
    // Ignoring case and separators doesn't stretch to extra words, so "wavy line" matches nothing.
    EXPECT_EQ(set("textDecorationStyle", R"("wavy line")"), std::string(kBad) + "textDecorationStyle: solid|dotted|wavy");
    EXPECT_EQ(set("textDecorationStyle", "1"), std::string(kBad) + "textDecorationStyle: solid|dotted|wavy");
    // A percentage and a plain number are stored as different kinds, so 10% and 3 pixels can't be
    // mixed up later.
    ASSERT_EQ(set("textDecorationThickness", R"("10%")"), "ok");
    EXPECT_EQ(body.style.decoration_look->thickness, LineHeight{LineHeightPercent{10}});
    ASSERT_EQ(set("textDecorationOffset", "3"), "ok");
    EXPECT_EQ(body.style.decoration_look->offset, LineHeight{LineHeightPixels{3}});
    // Too large a thickness is refused, whereas a font size out of range is clamped. The 1e999%
    // after it overflows a double and is refused as well.
    EXPECT_EQ(set("textDecorationThickness", "20000"),
              std::string(kBad) + R"(textDecorationThickness: auto | px | "10%")");
    EXPECT_EQ(set("textDecorationOffset", R"("1e999%")"), std::string(kBad) + R"(textDecorationOffset: auto | px | "10%")");
    ASSERT_EQ(set("textDecorationColor", R"("#FF0000")"), "ok");
    EXPECT_EQ(body.style.decoration_look->color, (Color{1, 0, 0, 1}));
    // Auto clears only the colour. The look itself remains, because its style, thickness and
    // offset still differ from the defaults.
    ASSERT_EQ(set("textDecorationColor", R"("Auto")"), "ok");
    EXPECT_FALSE(body.style.decoration_look->color);
    EXPECT_EQ(set("textDecorationColor", "5"), std::string(kBad) + "textDecorationColor: a colour, or auto");
    EXPECT_EQ(set("textDecorationSkipInk", "1"), std::string(kBad) + "textDecorationSkipInk must be true or false");
    ASSERT_EQ(set("textDecorationSkipInk", "true"), "ok");
    // Back to the default look: the style keeps none.
    for (auto [k, v] : std::to_array<std::pair<const char*, const char*>>({{"textDecorationStyle", R"("solid")"},
                                                                           {"textDecorationThickness", R"("auto")"},
                                                                           {"textDecorationOffset", R"("AUTO")"},
                                                                           {"textDecorationSkipInk", "false"}}))
        ASSERT_EQ(set(k, v), "ok") << k;
    // The colour went back to auto earlier, so with the last of these keys nothing differs from
    // the default and the whole look is dropped. The style then holds the same as one that was
    // never decorated.
    EXPECT_FALSE(body.style.decoration_look);
}

TEST(TextValues, LineHeightAndLetterSpacing) {
    struct Case {
        const char* json;
        std::optional<LineHeight> want;
    };
    // An empty result means the value can't be read, which is different from auto; null gives the
    // empty result too. Case is ignored but spaces and a plus sign are not, so "AUTO" passes while
    // "auto ", "24 px" and "+24px" fail. Overflowing, infinite and NaN numbers are refused in
    // strings as well.
    for (auto c : std::to_array<Case>({{R"("AUTO")", LineHeightAuto{}},
                                       {R"("150%")", LineHeightPercent{150}},
                                       {R"(" 150%% ")", std::nullopt},
                                       {R"("150%%")", std::nullopt},
                                       {R"("24 px")", std::nullopt},
                                       {R"("+24px")", std::nullopt},
                                       {"24", LineHeightPixels{24}},
                                       {R"("24px")", LineHeightPixels{24}},
                                       {R"({"unit": "percent", "value": 120})", LineHeightPercent{120}},
                                       {"[24]", std::nullopt},
                                       {"null", std::nullopt},
                                       {R"("abc")", std::nullopt},
                                       {R"("auto ")", std::nullopt},
                                       {R"("1e999%")", std::nullopt},
                                       {R"("inf%")", std::nullopt},
                                       {R"("nan%")", std::nullopt},
                                       {R"("1e999")", std::nullopt},
                                       {R"({"unit": "furlongs", "value": 1})", std::nullopt}}))
        EXPECT_EQ(cmd_json_line_height(json_parse(c.json)), c.want) << c.json;
    // JSON text has no way to write infinity, so the value is built in code to reach the check on
    // the object form.
    EXPECT_FALSE(cmd_json_line_height(Json{{"unit", "pixels"}, {"value", std::numeric_limits<double>::infinity()}}));

    // Letter spacing has no auto. It may be negative, and a bare number means pixels.
    EXPECT_FALSE(cmd_json_letter_spacing(Json("auto")));
    EXPECT_EQ(cmd_json_letter_spacing(Json("-2%")), LetterSpacing{LetterSpacingPercent{-2}});
    EXPECT_EQ(cmd_json_letter_spacing(Json(1.5)), LetterSpacing{LetterSpacingPixels{1.5}});
    EXPECT_FALSE(cmd_json_letter_spacing(Json("1e999%")));
    EXPECT_FALSE(cmd_json_letter_spacing(Json{{"unit", "percent"}, {"value", std::numeric_limits<double>::quiet_NaN()}}));
}

TEST_F(TextProps, NonFiniteSpacingIsRefusedWithTheKeysMessage) {
    // The reader's empty result becomes a message that names the key and its accepted forms, the
    // same for an overflowing number as for a value of the wrong type.
    EXPECT_EQ(err(text, R"({"lineHeight": "1e999%"})"), std::string(kBad) + R"(lineHeight: auto | px | "150%")");
    EXPECT_EQ(err(text, R"({"letterSpacing": "-1e999%"})"), std::string(kBad) + R"(letterSpacing: px | "2%")");
    EXPECT_EQ(err(text, R"({"lineHeight": [24]})"), std::string(kBad) + R"(lineHeight: auto | px | "150%")");
    ASSERT_TRUE(apply(text, R"({"lineHeight": "150%", "letterSpacing": "2px"})"));
    EXPECT_EQ(t().style.line_height, LineHeight{LineHeightPercent{150}});
    EXPECT_EQ(t().style.letter_spacing, LetterSpacing{LetterSpacingPixels{2}});
}

TEST(TextValues, StyleNames) {
    // Only the exact name "Regular" is replaced. The other names here get the word appended,
    // lower-case "regular" among them.
    EXPECT_EQ(text_italic_style_name("Regular", true), "Italic");
    EXPECT_EQ(text_italic_style_name("Bold", true), "Bold Italic");
    EXPECT_EQ(text_italic_style_name("Italic", true), "Italic Italic");
    EXPECT_EQ(text_italic_style_name("regular", true), "regular Italic");
    EXPECT_EQ(text_italic_style_name("Bold", false), "Bold");

    TextStyle s;
    s.font_style = "Bold";
    const std::vector<std::string> names{"Regular", "Semi Bold", "Black"};
    // Bold is 700, so Semi Bold at 600 is nearer than Black at 900 or Regular at 400. With no
    // names to choose from, the style keeps the one it has.
    EXPECT_EQ(text_fit_style_name(s, names), "Semi Bold");
    EXPECT_EQ(text_fit_style_name(s, {}), "Bold");
    EXPECT_EQ(text_fit_style_name(s, {"Bold", "Regular"}), "Bold");
    // At 880 the nearest is Black, 900, although the style name still says Bold.
    s.variations["wght"] = 880;  // the axis wins over the name
    EXPECT_EQ(text_fit_style_name(s, names), "Black");
    s.font_style = "Medium";  // 500: Regular and Semi Bold are equally near; the first wins
    s.variations.clear();
    EXPECT_EQ(text_fit_style_name(s, names), "Regular");
}

TEST_F(TextProps, FontFamilyFitsTheStyleName) {
    text_fonts_scan_system();
    const auto names = text_family_style_names("DejaVu Serif");
    // The outcome depends on the styles this family really has, so the test can't do its work
    // without the font.
    ZELTO_REQUIRE_INSTALLED(!names.empty(), "DejaVu Serif is not installed");
    ASSERT_TRUE(apply(text, R"({"fontStyle": "Semi Bold"})"));
    // Changing the family also rewrites the style name to one that the new family offers.
    ASSERT_TRUE(apply(text, R"({"fontFamily": "DejaVu Serif"})"));
    EXPECT_EQ(t().style.font_family, "DejaVu Serif");
    // No Semi Bold there: the nearest weight is a bold (700 is nearer 600 than 400).
    EXPECT_NE(std::find(names.begin(), names.end(), t().style.font_style), names.end()) << t().style.font_style;
    EXPECT_EQ(doc_font_weight_from_style(t().style.font_style), 700) << t().style.font_style;
    ASSERT_TRUE(apply(text, R"({"fontStyle": "Heavy"})"));
    // A family that isn't found has no style names to fit, so "Heavy" stays as it was.
    ASSERT_TRUE(apply(text, R"({"fontFamily": "No Such Family 1234"})"));
    EXPECT_EQ(t().style.font_style, "Heavy");
    ASSERT_TRUE(apply(text, R"({"fontFamily": 42})"));
    EXPECT_EQ(t().style.font_family, "42");
}

TEST(TextCommand, NodeSetResizesTextAndRefusesWholly) {
    // The width check below relies on measured text, so the system fonts are scanned before the
    // engine is built.
    text_fonts_scan_system();
    Engine e = engine_new_with_document(new_empty_document("Doc"));
    auto r = e.execute("text.create", test::args_of({{"text", "Hi"}, {"x", 0}, {"y", 0}}));
    ASSERT_TRUE(r) << cmd_error_fmt(r.error());
    const NodeId id = r->at("id").get<NodeId>();
    // Looks the layer up again on each call, so every check sees the document as the last command
    // left it.
    auto node = [&] { return doc_node(*e.tabs()[0].document, id); };
    const double before = node()->width;
    auto set = [&](const char* props) {
        auto s = e.execute("node.set", test::args_of({{"id", id}, {"props", json_parse(props)}}));
        return s ? std::string("ok") : cmd_error_fmt(s.error());
    };
    ASSERT_EQ(set(R"({"characters": "Hi there, a longer line"})"), "ok");
    EXPECT_GT(node()->width, before + 10);  // the post-edit pass measured the new text
    // The characters key is valid and comes first, but the bad line height refuses the whole
    // command. The text must therefore still be the longer line set before.
    EXPECT_EQ(set(R"({"characters": "x", "lineHeight": "1e999%"})"),
              std::string(kBad) + R"(lineHeight: auto | px | "150%")");
    EXPECT_EQ((*node()->as<TextData>()).characters, "Hi there, a longer line");
}

}  // namespace
}  // namespace zelto
