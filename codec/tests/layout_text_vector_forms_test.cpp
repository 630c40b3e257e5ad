// The file forms of layout, guide, text body and vector network records: golden text in declared
// order with the skip rules, and the same values or refusals from text, buffered content and a tree.
#include <cmath>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "source_forms.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/codec/text_write.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto {
namespace {

using test::from_content;
using test::from_text;
using test::Case;
using test::from_tree;
using test::text_of;
using test::without_place;

// As a value set aside by an enclosing union: buffered first, then decoded.

// A value written as text reads back equal from every source, the text written again is the same
// bytes, and the value form holds the same members and values as the text.
template <class T>
void round_trip(const T& v) {
    // The text written here is the single input for all three readers, so a failure on one road
    // alone points at that reader, while a failure on all of them points at the writer or at
    // shared decoding. SCOPED_TRACE puts the text in the message, which matters for generated
    // values that nobody can look up.
    const std::string text = text_of(v);
    SCOPED_TRACE(text);
    auto a = from_text<T>(text);
    auto b = from_content<T>(text);
    auto c = from_tree<T>(text);
    // All three results are asserted before the first one is dereferenced below. A failed ASSERT
    // leaves this helper but not the calling test, so a caller that loops has to ask
    // HasFatalFailure itself.
    ASSERT_TRUE(a) << a.error();
    ASSERT_TRUE(b) << b.error();
    ASSERT_TRUE(c) << c.error();
    EXPECT_TRUE(*a == v);
    EXPECT_TRUE(*b == v);
    EXPECT_TRUE(*c == v);
    // Doubles compare equal for -0.0 and 0.0, so a sign lost on the way would pass the equality
    // checks above. Comparing the bytes of the second writing can show such a loss.
    EXPECT_EQ(text_of(*a), text);
    auto parsed = codec_parse_json(text);
    ASSERT_TRUE(parsed);
    // The text keeps declared order while the value form orders its keys, so the two can't be
    // compared as strings. The text is parsed into a tree and the trees are compared instead,
    // which also shows a member skipped in one form but not in the other.
    EXPECT_TRUE(json_strict_eq(*parsed, ValueCodec<T>::write(v)));
}

// One reading case: the text and either the value it gives or the refusal's message without its place.
template <class T>
struct ReadCase {
    std::string_view text;
    // An engaged value means the read must succeed and equal it; nullopt means the read must fail
    // with `error`. A case with a value leaves `error` empty, and it is then not looked at.
    std::optional<T> value;
    std::string_view error = {};
};

// Every source gives the same value, or the same message (the text adding a place).
template <class T>
void read_cases(std::initializer_list<ReadCase<T>> cases, bool content_only = false) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // Buffered content is read for every case, and `content_only` drops the other two sources.
        // That lets a list hold texts on which the sources differ: in
        // `{"value":1,"value":2,"unit":"pixels"}` a value tree would have merged the repeated
        // member before the codec saw it.
        std::vector<CodecResult<T>> got{from_content<T>(c.text)};
        if (!content_only) {
            got.push_back(from_text<T>(c.text));
            got.push_back(from_tree<T>(c.text));
        }
        for (const auto& g : got) {
            if (c.value) {
                // The ASSERTs return from the whole helper, so the first unexpected success or
                // failure also ends the cases after it in the list. A wrong value or message is
                // reported and the loop goes on.
                ASSERT_TRUE(g) << g.error();
                EXPECT_TRUE(*g == *c.value);
            } else {
                ASSERT_FALSE(g);
                // The place is stripped from every message before the comparison, so one expected
                // string serves a text read, which adds a place, and the other sources. Tests that
                // care about the position compare the full error on their own.
                EXPECT_EQ(without_place(g.error()), c.error);
            }
        }
    }
}

// A member given twice (a value tree keeps only the later one, so text and content only).
template <class T>
void refuses_duplicate(std::string_view text, std::string_view msg) {
    SCOPED_TRACE(std::string(text));
    auto a = from_text<T>(text);
    auto b = from_content<T>(text);
    ASSERT_FALSE(a);
    ASSERT_FALSE(b);
    EXPECT_EQ(without_place(a.error()), msg);
    // The buffered error is compared unstripped: content carries no line or column, so the message
    // has to be the bare words.
    EXPECT_EQ(b.error(), msg);
}

// ---- layout

TEST(LayoutForms, ChildLayoutWritesElevenMembersAndAlignsOnlyWhenSet) {
    // Two skip rules meet in this record. An unset size limit or grid position is written as null,
    // while an unset grid alignment is left out altogether. The test sets the two alignments one
    // after the other, so the case with just one of them written is covered too.
    ChildLayout c;
    c.sizing_h = Sizing::fill;
    EXPECT_EQ(text_of(c),
              R"({"sizing_h":"fill","sizing_v":"fixed","absolute":false,"min_w":null,"max_w":null,"min_h":null,)"
              R"("max_h":null,"grid_column":null,"grid_row":null,"grid_column_span":0,"grid_row_span":0})");
    c.grid_align_h = CellAlign::center;
    c.min_w = 4;
    c.grid_row = 2;
    EXPECT_EQ(text_of(c),
              R"({"sizing_h":"fill","sizing_v":"fixed","absolute":false,"min_w":4.0,"max_w":null,"min_h":null,)"
              R"("max_h":null,"grid_column":null,"grid_row":2,"grid_column_span":0,"grid_row_span":0,)"
              R"("grid_align_h":"center"})");
    // The value form has to follow the same skip rule as the text. A null written here for the
    // unset alignment would make the tree comparison in round_trip fail.
    EXPECT_FALSE(ValueCodec<ChildLayout>::write(c).contains("grid_align_v"));
    round_trip(c);
    c.grid_align_v = CellAlign::max;
    c.absolute = true;
    c.grid_column_span = 3;
    round_trip(c);
}

TEST(LayoutForms, CornersGuidesAndPaddingInTheirOrder) {
    EXPECT_EQ(text_of(Corners{{1, 2, 3, 4}, 0.5}), R"({"radii":[1.0,2.0,3.0,4.0],"smoothing":0.5})");
    EXPECT_EQ(text_of(Guide{true, 12.5}), R"({"vertical":true,"offset":12.5})");
    // The value form orders its keys.
    EXPECT_EQ(ValueCodec<Guide>::write(Guide{true, 12.5}).dump(), R"({"offset":12.5,"vertical":true})");
    // Apart from the padding this record stands at its defaults, and still every member appears,
    // with the empty track lists written as `[]`. No skip rule applies here, unlike for the
    // alignments of a child layout.
    AutoLayout a;
    a.padding = {1, 2, 3, 4};
    EXPECT_EQ(text_of(a),
              R"({"mode":"horizontal","wrap":false,"gap":10.0,"cross_gap":10.0,"padding":[1.0,2.0,3.0,4.0],)"
              R"("main_align":"min","cross_align":"min","content_align":"auto","grid_columns":2,"grid_rows":2,)"
              R"("column_tracks":[],"row_tracks":[],"strokes_included":true,"reverse_z":false})");
    round_trip(a);
    round_trip(Corners{{4, 4, 0, 0}, 0.6});
    round_trip(Guide{false, -3.25});
}

// Every member has a default, so `{}` and `[]` both give a plain record. The unlisted `spacing` is
// skipped along with its nested list and object, and the member before it still takes effect.
// Variant names are matched by case: `Fill` is refused where `fill` is written.
TEST(LayoutForms, ChildLayoutReads) {
    ChildLayout spans;
    spans.grid_column_span = 2;
    read_cases<ChildLayout>({
        {"{}", ChildLayout{}},
        {"[]", ChildLayout{}},
        {R"({"min_w":null,"grid_column":null,"grid_align_h":null,"grid_align_v":null})", ChildLayout{}},
        {R"({"grid_column_span":2,"spacing":[1,{"x":2}]})", spans},
        {R"({"grid_column_span":-1})", std::nullopt, "invalid value: integer `-1`, expected u32"},
        {R"({"grid_align_h":"stretch"})", std::nullopt, "unknown variant `stretch`, expected one of `min`, `center`, `max`"},
        {R"({"sizing_h":"Fill"})", std::nullopt, "unknown variant `Fill`, expected one of `fixed`, `hug`, `fill`"},
        {"null", std::nullopt, "invalid type: null, expected struct ChildLayout"},
    });
    // The repeat is refused by name, whatever its value; neither the first nor the last one wins.
    refuses_duplicate<ChildLayout>(R"({"absolute":true,"absolute":false})", "duplicate field `absolute`");
}

// The length of four is strict on both sides: three numbers and five are refused alike, and a
// single number isn't spread over the four corners. Whole numbers are accepted where doubles are
// expected, but a number in quotes is not.
TEST(LayoutForms, CornersAndPaddingTakeExactlyFourNumbers) {
    read_cases<Corners>({
        {"{}", Corners{}},
        {R"({"radii":[4,4,0,0]})", Corners{{4, 4, 0, 0}, 0}},
        {R"([[1,2,3,4],0.5])", Corners{{1, 2, 3, 4}, 0.5}},
        {R"({"radii":8})", std::nullopt, "invalid type: integer `8`, expected an array of length 4"},
        {R"({"radii":[1,2,3]})", std::nullopt, "invalid length 3, expected an array of length 4"},
        {R"({"radii":[1,2,"3",4]})", std::nullopt, "invalid type: string \"3\", expected f64"},
        {"null", std::nullopt, "invalid type: null, expected struct Corners"},
    });
    // A fifth number: the text refuses it where it stands, buffered content counts the elements.
    EXPECT_EQ(from_text<AutoLayout>(R"({"padding":[8,16,8,16,4]})").error(), "trailing characters at line 1 column 23");
    // Content has the whole array at hand and reports its length, 5, with no place. The text read
    // above stops earlier, at column 23: `{"padding":[` takes 12 characters and `8,16,8,16,` ten
    // more, so the fifth number is the 23rd.
    EXPECT_EQ(from_content<AutoLayout>(R"({"padding":[8,16,8,16,4]})").error(),
              "invalid length 5, expected 4 elements in sequence");
    // A list that is too short is noticed where it closes: in `{"radii":[1,2]}` the `]` is the
    // 14th character. A value of the wrong type, as in the next check, is reported at the value
    // itself, the `8` in column 12.
    EXPECT_EQ(from_text<Corners>(R"({"radii":[1,2]})").error(),
              "invalid length 2, expected an array of length 4 at line 1 column 14");
    EXPECT_EQ(from_text<AutoLayout>(R"({"padding":8})").error(),
              "invalid type: integer `8`, expected an array of length 4 at line 1 column 12");
    EXPECT_EQ(from_text<AutoLayout>(R"({"padding":[8,16,8,16]})")->padding, (std::array<double, 4>{8, 16, 8, 16}));
}

// Neither member has a default. When both are absent the message names `vertical`, the first in
// declared order, so reordering the members would change the refusals as well as the written text.
TEST(LayoutForms, GuidesNeedBothMembers) {
    read_cases<Guide>({
        {R"({"vertical":true,"offset":4,"note":"x"})", Guide{true, 4}},
        {"[false,2.5]", Guide{false, 2.5}},
        {R"({"offset":3})", std::nullopt, "missing field `vertical`"},
        {"{}", std::nullopt, "missing field `vertical`"},
        {R"({"vertical":true})", std::nullopt, "missing field `offset`"},
        {"[true]", std::nullopt, "invalid length 1, expected struct Guide with 2 elements"},
        {"5", std::nullopt, "invalid type: integer `5`, expected struct Guide"},
    });
    EXPECT_EQ(from_text<Guide>("[true,1,2]").error(), "trailing characters at line 1 column 9");
    // A missing member can be known only once the object ends, so the place is that of the closing
    // brace: `{"offset":3}` is 12 characters long.
    EXPECT_EQ(from_text<Guide>(R"({"offset":3})").error(), "missing field `vertical` at line 1 column 12");
}

// ---- text

TEST(TextForms, TextStyleSkipRulesAndNullFills) {
    // A default style shows which members are always there: `fills` and `link` appear as null when
    // unset, while the variations, the decoration look and the style id are left out.
    TextStyle s;
    const std::string plain =
        R"({"font_family":"Inter","font_style":"Regular","font_size":12.0,"line_height":{"unit":"auto"},)"
        R"("letter_spacing":{"unit":"percent","value":0.0},"decoration":"none","case":"original","fills":null,)"
        R"("link":null})";
    EXPECT_EQ(text_of(s), plain);
    round_trip(s);
    // emplace() makes the list present but empty, which has to be written as `[]`. Were it written
    // as null, the layer would come back with no list at all, and the two states compare unequal.
    s.fills.emplace();
    s.style_id = "S:4";
    // The axes are given as `wght`, `opsz` and written as `opsz`, `wght`: the map's key order
    // decides, not the order of insertion. That keeps the written bytes the same for equal styles.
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

// The record is a tag `unit` beside a payload `value`. Content takes them in either order, as a
// two-element array, and with the tag as a name, an index or a one-key map, the last in object
// form only. `[1,24]` picks index 1 of auto, pixels, percent and so gives 24 pixels; index 3 is
// past the end. The auto variant carries no payload, so its value may be absent or null in an
// object, but 0 is refused.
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
    // Here there are two variants, so index 2 is out of range, although the same index names
    // percent for a line height. The indices follow each type's own variant list and can't be
    // carried from one to the other.
    read_cases<LetterSpacing>(
        {
            {R"({"unit":"pixels","value":-0.5})", LetterSpacingPixels{-0.5}},
            {R"({"unit":"em","value":1})", std::nullopt, "unknown variant `em`, expected `pixels` or `percent`"},
            {R"({"unit":"percent"})", std::nullopt, "missing field `value`"},
            {"[2,1]", std::nullopt, "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        },
        true);
    // Straight from the text the value is buffered, and a refusal stands after it.
    EXPECT_EQ(from_text<LineHeight>(R"({"unit":"pixels"})").error(), "missing field `value` at line 1 column 17");
    // The written form is read in one pass; a fault of its text stands where the buffered read meets it.
    const std::pair<std::string, std::string> faults[] = {
        {R"({"unit":"pixels","value":1.e5})", "invalid number at line 1 column 28"},
        {R"({"unit":"pixels","value":1-2})", "expected `,` or `}` at line 1 column 27"},
        {R"({"unit":"pixels","value":-})", "invalid number at line 1 column 27"},
        {R"({"unit":"pixels","value":1e999})", "number out of range at line 1 column 31"},
    };
    // The shared start `{"unit":"pixels","value":` is 25 characters, so the number begins at
    // column 26. `1.e5` breaks at the `e` in column 28, `1-2` at the `-` in column 27, and the
    // lone `-` at the brace after it. `1e999` is well formed, so it is refused after its last
    // digit, at column 31.
    for (const auto& [text, message] : faults) {
        EXPECT_EQ(from_text<LineHeight>(text).error(), message) << text;
        EXPECT_EQ(from_text<LetterSpacing>(text).error(), message) << text;
    }
    EXPECT_EQ(text_of(LineHeight{LineHeightPercent{150}}), R"({"unit":"percent","value":150.0})");
    EXPECT_EQ(text_of(LetterSpacing{LetterSpacingPixels{1}}), R"({"unit":"pixels","value":1.0})");
}

TEST(TextForms, ParagraphListsAndTextBodies) {
    // Both members are written even at their defaults, unlike most members of the text body below.
    // The indent is an unsigned byte, so 255 is the largest accepted and 256 is refused, not
    // wrapped to 0.
    EXPECT_EQ(text_of(ParaList{}), R"({"list":"none","indent":0})");
    read_cases<ParaList>({
        {"{}", ParaList{}},
        {R"({"list":"bulleted","indent":3})", ParaList{ListKind::bulleted, 3}},
        {R"({"indent":256})", std::nullopt, "invalid value: integer `256`, expected u8"},
        {R"({"list":1})", std::nullopt, "invalid type: integer `1`, expected string or map"},
    },
               true);

    TextData t;
    // A default body writes its characters and its style and nothing else. The style goes through
    // its own rules, so the expected text is built from text_of(TextStyle{}) and follows any
    // change to it.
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
    // The features are listed with `liga` first but expected with `calt` first, since they are
    // written in key order. The paragraphs above their place in the text keep the order given,
    // because their position carries meaning.
    t.features = {{"liga", false}, {"calt", true}};
    t.paragraphs = {ParaList{ListKind::numbered, 1}, ParaList{}};
    // The run starts and ends at 5, and it reaches beyond nothing the codec looks at: an empty
    // range is written and read back like any other, not dropped.
    t.runs = {StyleRun{5, 5, TextStyle{}}};
    // The last member is false and is expected to be left out: the written path holds `d` and
    // `start` and then closes the whole body.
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

// ---- vector networks

VectorNetwork two_point_network() {
    // A small network that reaches both sides of the skip rules: the first vertex has no options
    // set and the second has all three, and the region holds one loop with an index and one empty
    // loop. The exact text of it is checked below, so a change here must be made there as well.
    VectorNetwork n;
    n.vertices = {Vertex{0, 0, 0, {}, {}, {}}, Vertex{10, 0, 2, HandleMirroring::none, StrokeCap::Round, StrokeJoin::Bevel}};
    n.segments = {Segment{0, 1, {1, 2}, {-1, 0}}};
    n.regions = {Region{{{0}, {}}, WindingRule::evenOdd}};
    return n;
}

TEST(VectorForms, WrittenInOrderWithUnsetOptionsLeftOut) {
    EXPECT_EQ(text_of(VectorNetwork{}), R"({"vertices":[],"segments":[],"regions":[]})");
    round_trip(VectorNetwork{});
    // Only the middle one of the three options is set. Each is skipped on its own, so `cap`
    // directly follows `radius` and leaves no null for its neighbours.
    Vertex v{1, 2, 0, {}, StrokeCap::Round, {}};
    EXPECT_EQ(text_of(v), R"({"x":1.0,"y":2.0,"radius":0.0,"cap":"round"})");
    EXPECT_EQ(ValueCodec<Vertex>::write(v).dump(), R"({"cap":"round","radius":0.0,"x":1.0,"y":2.0})");
    EXPECT_EQ(text_of(two_point_network()),
              R"({"vertices":[{"x":0.0,"y":0.0,"radius":0.0},{"x":10.0,"y":0.0,"radius":2.0,"mirror":"none",)"
              R"("cap":"round","join":"bevel"}],"segments":[{"a":0,"b":1,"ta":[1.0,2.0],"tb":[-1.0,0.0]}],)"
              R"("regions":[{"loops":[[0],[]],"winding":"evenOdd"}]})");
    round_trip(two_point_network());
}

TEST(VectorForms, Reads) {
    // `x` and `y` are required and the rest have defaults. The array form fills members from the
    // front, so `[1,2,3]` reaches the radius and stops there, while `[]` already lacks `x`. For
    // the options null is the same as absent, and the variant named `none` is a set value, not an
    // unset one.
    read_cases<Vertex>({
        {R"({"x":1,"y":2})", Vertex{1, 2, 0, {}, {}, {}}},
        {"[1,2,3]", Vertex{1, 2, 3, {}, {}, {}}},
        {R"({"x":1,"y":2,"mirror":null,"cap":null,"join":null})", Vertex{1, 2, 0, {}, {}, {}}},
        {R"({"x":1,"y":2,"mirror":"none"})", Vertex{1, 2, 0, HandleMirroring::none, {}, {}}},
        {R"({"x":1})", std::nullopt, "missing field `y`"},
        {"[]", std::nullopt, "invalid length 0, expected struct Vertex with 6 elements"},
        {R"({"x":1,"y":2,"mirror":"Angle"})", std::nullopt,
         "unknown variant `Angle`, expected one of `none`, `angle`, `angleAndLength`"},
    });
    // The ends are unsigned integers: a negative number is refused as a value and a fraction as a
    // type. The tangents may be left out together, but one that is given needs both of its
    // numbers.
    read_cases<Segment>({
        {R"({"a":0,"b":5})", Segment{0, 5, {}, {}}},
        {R"({"a":0,"b":-1})", std::nullopt, "invalid value: integer `-1`, expected usize"},
        {R"({"a":1.5,"b":0})", std::nullopt, "invalid type: floating point `1.5`, expected usize"},
        {R"({"b":0})", std::nullopt, "missing field `a`"},
        {"[0]", std::nullopt, "invalid length 1, expected struct Segment with 4 elements"},
        {R"({"a":0,"b":1,"ta":[1]})", std::nullopt, "invalid length 1, expected a tuple of size 2"},
    });
    read_cases<Region>({
        {R"({"loops":[[0,1,2]]})", Region{{{0, 1, 2}}, WindingRule::nonZero}},
        {R"({"loops":[]})", Region{}},
        {R"({"loops":[[0]],"winding":"evenodd"})", std::nullopt,
         "unknown variant `evenodd`, expected `nonZero` or `evenOdd`"},
        {R"({"winding":"evenOdd"})", std::nullopt, "missing field `loops`"},
        {R"({"loops":[[-2]]})", std::nullopt, "invalid value: integer `-2`, expected usize"},
        {R"({"loops":[7]})", std::nullopt, "invalid type: integer `7`, expected a sequence"},
    });
    // Vertices and segments are required even when empty, while regions may be left out. This is
    // why `[[],[]]` is a whole network and `[[]]` is not, and why the writer can't drop an empty
    // `vertices` or `segments`.
    read_cases<VectorNetwork>({
        {R"({"vertices":[],"segments":[],"version":3})", VectorNetwork{}},
        {"[[],[]]", VectorNetwork{}},
        {"{}", std::nullopt, "missing field `vertices`"},
        {R"({"vertices":[]})", std::nullopt, "missing field `segments`"},
        {"[[]]", std::nullopt, "invalid length 1, expected struct VectorNetwork with 3 elements"},
        {R"({"vertices":{},"segments":[]})", std::nullopt, "invalid type: map, expected a sequence"},
    });
    refuses_duplicate<Vertex>(R"({"x":1,"x":2,"y":0})", "duplicate field `x`");
    refuses_duplicate<VectorNetwork>(R"({"vertices":[],"segments":[],"vertices":[]})", "duplicate field `vertices`");
    // Inside a node kind the network is buffered: its enumerations take the buffered forms.
    auto winding = from_content<Region>(R"({"loops":[],"winding":{"evenOdd":{}}})");
    ASSERT_TRUE(winding) << winding.error();
    EXPECT_EQ(winding->winding, WindingRule::evenOdd);
    // The winding has a default, but it stands in for an absent member only. An explicit null is
    // refused here, whereas the options of a vertex take null as unset.
    EXPECT_EQ(from_content<Region>(R"({"loops":[],"winding":null})").error(),
              "invalid type: null, expected string or map");
    EXPECT_EQ(from_content<VectorNetwork>("[[],[],[],[]]").error(), "invalid length 4, expected 3 elements in sequence");
}

// The codec doesn't check indices against the lists. The network has vertices 0 and 1, yet a
// segment may end at 99, and a loop may name segment 7 when three segments exist. The all-ones
// value, 18446744073709551615, also has to survive as an unsigned integer; passing it through a
// double would round it.
TEST(VectorForms, IndicesPastTheListsAreKeptAsWritten) {
    VectorNetwork n = two_point_network();
    n.segments.push_back(Segment{1, 99, {}, {}});
    n.segments.push_back(Segment{~std::uint64_t{0}, 0, {}, {}});
    n.regions.push_back(Region{{{0, 7, 2}}, WindingRule::nonZero});
    const std::string text = text_of(n);
    EXPECT_NE(text.find(R"({"a":18446744073709551615,"b":0,)"), std::string::npos);
    round_trip(n);
}

// ---- generated records

// Random values for every member, optional members set about half the time. Numbers are doubles
// of any size and sign (colours stay out: their 32-bit value form is not yet the double of its text).
struct Gen {
    // The seed is fixed, so a failure comes back on the next run. The engine's sequence is set by
    // the standard, but the real-number distributions are not, so the doubles may differ between
    // standard libraries.
    std::mt19937_64 rng{0x5eed};

    bool flip() { return (rng() & 1) != 0; }
    // Gives 0 to n - 1. n must not be 0, since that would be a remainder by zero.
    std::uint64_t below(std::uint64_t n) { return rng() % n; }
    // Four sorts of double, equally likely: whole numbers from 0 to 199, which must keep their
    // `.0` in text; values up to a million either way; very small and very large ones; and
    // negative zero.
    double number() {
        switch (below(4)) {
            case 0: return static_cast<double>(below(200));
            case 1: return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
            // The draw is cast to int before 100 is taken off. Subtracting first would wrap around
            // in unsigned arithmetic for draws below 100. The exponent then runs from -100 to 99.
            case 2: return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng), static_cast<int>(below(200)) - 100);
            default: return -0.0;
        }
    }
    template <class E>
    E pick() {
        // Casts an index straight to the enumeration, so the enumerators have to run from 0
        // without gaps, one for each listed name.
        return static_cast<E>(below(EnumNames<E>::count));
    }
    template <class V, class F>
    std::optional<V> maybe(F make) {
        // `make` is called only when the coin says so, so an unset member draws nothing more from
        // the engine. Adding or reordering a draw changes every value generated after it.
        return flip() ? std::optional<V>(make()) : std::nullopt;
    }
    std::string text() {
        // The pieces include a quote, a backslash, a newline and a control character, which a JSON
        // string can hold only in escaped form, as well as a letter outside ASCII. Between none
        // and four are joined, so the empty string turns up too.
        static constexpr std::string_view kPieces[] = {"a", "Inter", "\"", "\\", "\n", "é", "\x01", "/", " ", "S:1"};
        std::string out;
        for (std::uint64_t n = below(5); n-- > 0;) out += kPieces[below(std::size(kPieces))];
        return out;
    }

    ChildLayout child_layout() {
        ChildLayout c;
        c.sizing_h = pick<Sizing>();
        c.sizing_v = pick<Sizing>();
        c.absolute = flip();
        c.min_w = maybe<double>([&] { return number(); });
        c.max_w = maybe<double>([&] { return number(); });
        c.min_h = maybe<double>([&] { return number(); });
        c.max_h = maybe<double>([&] { return number(); });
        // The cast keeps the low 32 bits of the draw, so the whole range of the member is tried,
        // including values too large for a signed 32-bit integer.
        c.grid_column = maybe<std::uint32_t>([&] { return static_cast<std::uint32_t>(rng()); });
        c.grid_row = maybe<std::uint32_t>([&] { return static_cast<std::uint32_t>(below(9)); });
        c.grid_column_span = static_cast<std::uint32_t>(below(5));
        c.grid_row_span = static_cast<std::uint32_t>(rng());
        c.grid_align_h = maybe<CellAlign>([&] { return pick<CellAlign>(); });
        c.grid_align_v = maybe<CellAlign>([&] { return pick<CellAlign>(); });
        return c;
    }
    AutoLayout auto_layout() {
        AutoLayout a;
        a.mode = pick<LayoutMode>();
        a.wrap = flip();
        a.gap = number();
        a.cross_gap = number();
        for (double& x : a.padding) x = number();
        a.main_align = pick<MainAlign>();
        a.cross_align = pick<CrossAlign>();
        a.content_align = pick<ContentAlign>();
        a.grid_columns = static_cast<std::uint32_t>(rng());
        a.grid_rows = static_cast<std::uint32_t>(below(4));
        for (std::uint64_t n = below(3); n-- > 0;) a.column_tracks.push_back(GridTrack{pick<Sizing>(), number()});
        for (std::uint64_t n = below(3); n-- > 0;) a.row_tracks.push_back(GridTrack{pick<Sizing>(), number()});
        a.strokes_included = flip();
        a.reverse_z = flip();
        return a;
    }
    LineHeight line_height() {
        switch (below(3)) {
            case 0: return LineHeightAuto{};
            case 1: return LineHeightPixels{number()};
            default: return LineHeightPercent{number()};
        }
    }
    TextStyle text_style() {
        TextStyle s;
        s.font_family = text();
        s.font_style = text();
        s.font_size = number();
        s.line_height = line_height();
        s.letter_spacing = flip() ? LetterSpacing{LetterSpacingPixels{number()}} : LetterSpacing{LetterSpacingPercent{number()}};
        s.decoration = pick<TextDecoration>();
        s.decoration_look = maybe<DecorationLook>([&] {
            // The last member stays unset, and the fills below are either absent or an empty list,
            // never filled. Both keep colours out of these records, for the reason given above the
            // struct.
            return DecorationLook{pick<DecorationStyle>(), line_height(), line_height(), flip(), std::nullopt};
        });
        s.case_ = pick<TextCase>();
        if (flip()) s.fills.emplace();
        s.link = maybe<std::string>([&] { return text(); });
        // The name is random as well, so two draws may give the same key and the later number
        // replaces the earlier. The map therefore ends with at most two entries.
        for (std::uint64_t n = below(3); n-- > 0;) s.variations[text()] = number();
        s.style_id = maybe<std::string>([&] { return text(); });
        return s;
    }
    TextData text_data() {
        TextData t;
        t.characters = text();
        t.style = text_style();
        // Start and length of text are not related here: a run may start far past its end or past
        // the characters. The round trip holds anyway, because the codec carries the numbers
        // without judging them.
        for (std::uint64_t n = below(3); n-- > 0;) t.runs.push_back(StyleRun{rng(), below(9), text_style()});
        t.auto_resize = pick<AutoResize>();
        t.align_h = pick<TextAlignH>();
        t.align_v = pick<TextAlignV>();
        // Zero comes up at least half the time, so a plain zero and an arbitrary number are both
        // tried for the members that the writer may leave out.
        t.paragraph_spacing = flip() ? 0 : number();
        t.paragraph_indent = flip() ? 0 : number();
        t.list = pick<ListKind>();
        for (std::uint64_t n = below(3); n-- > 0;)
            t.paragraphs.push_back(ParaList{pick<ListKind>(), static_cast<std::uint8_t>(rng())});
        t.list_spacing = flip() ? 0 : number();
        t.hanging_punctuation = flip();
        t.hanging_list = flip();
        t.leading_trim = pick<LeadingTrim>();
        t.max_lines = flip() ? 0 : static_cast<std::uint32_t>(rng());
        for (std::uint64_t n = below(3); n-- > 0;) t.features[text()] = flip();
        t.path = maybe<TextPath>([&] { return TextPath{text(), number(), flip()}; });
        return t;
    }
    VectorNetwork network() {
        VectorNetwork n;
        for (std::uint64_t k = below(5); k-- > 0;)
            n.vertices.push_back(Vertex{number(), number(), number(),
                                        maybe<HandleMirroring>([&] { return pick<HandleMirroring>(); }),
                                        maybe<StrokeCap>([&] { return pick<StrokeCap>(); }),
                                        maybe<StrokeJoin>([&] { return pick<StrokeJoin>(); })});
        for (std::uint64_t k = below(5); k-- > 0;)
            n.segments.push_back(Segment{below(6), flip() ? rng() : below(6), {number(), number()}, {number(), number()}});
        for (std::uint64_t k = below(3); k-- > 0;) {
            Region r;
            r.winding = pick<WindingRule>();
            for (std::uint64_t l = below(3); l-- > 0;) {
                r.loops.emplace_back();
                // Each index is either small or any 64-bit number, so most loops name segments
                // that don't exist. An empty loop is possible as well and must stay in the list.
                for (std::uint64_t e = below(4); e-- > 0;) r.loops.back().push_back(flip() ? below(6) : rng());
            }
            n.regions.push_back(std::move(r));
        }
        return n;
    }
};

TEST(GeneratedForms, TextReadsBackAndWritesTheSameBytes) {
    Gen g;
    for (int i = 0; i < 150; ++i) {
        round_trip(g.child_layout());
        round_trip(g.auto_layout());
        round_trip(Corners{{g.number(), g.number(), g.number(), g.number()}, g.number()});
        round_trip(Guide{g.flip(), g.number()});
        round_trip(g.text_style());
        round_trip(g.text_data());
        round_trip(g.network());
        // A failed ASSERT inside round_trip returns from that helper alone. Without this check the
        // loop would run on and repeat similar failures for up to 150 rounds.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace zelto
