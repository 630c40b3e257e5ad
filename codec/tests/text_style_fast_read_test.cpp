// Text styles and style runs read from the text in one pass where the text gives their written
// form, and by the general road otherwise: both roads give the same value, or the same refusal at
// the same line and column. The one-pass road is checked alone too, so a case meant for it can't
// pass by falling back quietly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source_forms.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/text_codec.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// The buffered road: the value read whole, then decoded; a refusal placed after the value.
template <class T>
CodecResult<T> buffered_road(std::string_view text, const ReadCtx& ctx = {}) {
    JsonReader r(text);
    auto c = r.buffer();
    if (!c) return std::unexpected(c.error());
    auto v = codec_content_read<ValueCodec<T>>(*c, ctx);
    if (!v) return std::unexpected(r.error_taken(v.error()));
    if (auto e = r.finish(); !e) return std::unexpected(e.error());
    return v;
}

// The road a document read takes.
template <class T>
CodecResult<T> text_road(std::string_view text, const ReadCtx& ctx = {}) {
    JsonReader r(text);
    auto v = codec_text_read<ValueCodec<T>>(r, ctx);
    if (!v) return v;
    if (auto e = r.finish(); !e) return std::unexpected(e.error());
    return v;
}

template <class T>
void expect_same(const CodecResult<T>& a, const CodecResult<T>& b) {
    ASSERT_EQ(a.has_value(), b.has_value()) << (a ? b.error() : a.error());
    if (a)
        EXPECT_TRUE(*a == *b);
    else
        EXPECT_EQ(a.error(), b.error());
}

// Every member away from its default, so a member the one-pass road forgets to set shows.
TextStyle unlike_default() {
    TextStyle s;
    s.font_family = "Some family long enough to leave the small buffer";
    s.font_style = "Condensed Extra Bold Italic";
    s.font_size = 99;
    s.line_height = LineHeightPercent{150};
    s.letter_spacing = LetterSpacingPixels{-2};
    s.decoration = TextDecoration::strikethrough;
    s.decoration_look = DecorationLook{DecorationStyle::wavy, LineHeightPixels{2}, LineHeightAuto{}, true, Color{1, 0, 0, 1}};
    s.case_ = TextCase::title;
    s.fills = std::vector<Paint>{doc_solid_paint(Color{0, 1, 0, 1})};
    s.link = "https://example.com/a";
    s.variations = {{"wdth", 75}, {"wght", 650}};
    s.style_id = "S:12";
    return s;
}

// The one-pass road alone on `text` into a style holding `start`: taken or not.
bool one_pass(std::string_view text, TextStyle& out) {
    JsonReader r(text);
    r.peek();
    return codec_text_style_one_pass(r, ReadCtx{}, out) && r.finish();
}

TEST(TextStyleOnePass, WrittenStylesReadInOnePass) {
    std::vector<TextStyle> styles(6);
    styles[1].font_size = 14;
    styles[1].font_style = "Bold";
    styles[2] = unlike_default();
    styles[3].fills = std::vector<Paint>{};
    styles[3].line_height = LineHeightPixels{24.5};
    styles[3].letter_spacing = LetterSpacingPercent{-1.25};
    styles[4].font_family = "Ny\xc3\xa5 \"quoted\" \\ family";
    styles[4].decoration = TextDecoration::underline;
    styles[4].case_ = TextCase::smallCaps;
    styles[5].variations = {{"opsz", 12}};
    styles[5].link = "";
    Gradient g;
    g.kind = GradientKind::radial;
    g.stops = {ColorStop{0, Color{1, 0, 0, 1}}, ColorStop{1, Color{0, 0, 1, 0.5f}}};
    g.to = {1, 1};
    ImagePaint image;
    image.image = "ab12";
    image.crop = Affine::translate(3, 4);
    Paint pattern{PatternPaint{}};
    pattern.blend = BlendMode::multiply;
    pattern.visible = false;
    styles.push_back(TextStyle{});
    styles.back().fills = std::vector<Paint>{Paint{g}, Paint{image}, pattern};
    for (const auto& want : styles) {
        const std::string text = text_of(want);
        SCOPED_TRACE(text);
        TextStyle got = want == unlike_default() ? TextStyle{} : unlike_default();
        EXPECT_TRUE(one_pass(text, got));
        EXPECT_TRUE(got == want);
        expect_same(text_road<TextStyle>(text), buffered_road<TextStyle>(text));
    }
}

// Texts that only the general road may read, or that it refuses, beside written forms with
// members left out or with a shape of their own: the road a read takes never changes its outcome.
TEST(TextStyleOnePass, SameAsTheBufferedRoad) {
    struct Case {
        const char* text;
        bool one_pass;
    };
    for (auto [text, taken] : std::to_array<Case>({
             {"{}", true},
             {R"({"font_size":16})", true},
             {R"({"font_family":"A","font_size":16,"case":"upper"})", true},
             {R"({"fills":null})", true},
             {R"({"fills":[]})", true},
             {R"({"fills":[{"type":"solid","color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}}]})", true},
             {R"({"fills":[{"type":0,"color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}}]})", true},
             {R"({"fills":[{"type":"gradient","kind":{"radial":{}},"stops":[[0.5,{"r":1,"g":0,"b":0,"a":1}]],"from":[0,0],"to":[1,1],"width":[0,1]}]})", true},
             {R"({"fills":[{"type":"solid","color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"opacity":2e40}]})", false},
             {R"({"fills":[{"type":"gradient","stops":[[0.5,{"r":1,"g":0,"b":0,"a":1},7]]}]})", false},
             {R"({"line_height":["pixels",24]})", true},
             {R"({"line_height":{"value":24,"unit":"pixels"}})", true},
             {R"({"line_height":{"unit":"auto","value":null}})", true},
             {R"({"letter_spacing":{"unit":{"pixels":null},"value":3}})", true},
             {R"({"decoration":{"underline":{}},"case":{"upper":null}})", true},
             {R"({"decoration_look":{"style":"wavy"},"link":"l","variations":{"wght":700,"wght":500},"style_id":"S:1"})", true},
             {R"({"font_family":"A\u00e9\n"})", true},
             {R"({"font_size":16,"font_family":"A"})", true},
             {R"({"case":"upper","fills":[],"font_family":"A","font_size":16,"line_height":["pixels",24]})", true},
             {R"({"font_size":16,"font_family":"A","font_size":16})", false},
             {R"({"font_family":"A","weight":[1,2]})", false},
             {R"({ "font_family":"A"})", false},
             {R"({"font_family" :"A"})", false},
             {R"({"font_family":"A" })", false},
             {R"(["Roboto","Bold"])", false},
             {R"({"case":"upper","case":"upper"})", false},
             {R"({"font_family":"A",})", false},
             {R"({"font_family":1})", false},
             {R"({"font_style":null})", false},
             {R"({"font_size":"16"})", false},
             {R"({"font_size":1e999})", false},
             {R"({"line_height":24})", false},
             {R"({"line_height":{"unit":"pixels"}})", false},
             {R"({"line_height":{"unit":"pixels","value":1e999}})", false},
             {R"({"letter_spacing":{"unit":"em","value":1}})", false},
             {R"({"decoration":"Underline"})", false},
             {R"({"decoration_look":1})", false},
             {R"({"case":"small_caps"})", false},
             {R"({"fills":{}})", false},
             {R"({"fills":[{"type":"solid","color":7}]})", false},
             {R"({"link":1})", false},
             {R"({"variations":null})", false},
             {R"({"variations":{"wght":"bold"}})", false},
             {R"({"style_id":1})", false},
             {"1", false},
             {"null", false},
         })) {
        // On a later line, so a wrong line or column shows.
        const std::string placed = std::string("\n  ") + text;
        SCOPED_TRACE(placed);
        TextStyle scratch = unlike_default();
        EXPECT_EQ(one_pass(text, scratch), taken);
        const auto want = buffered_road<TextStyle>(placed);
        expect_same(text_road<TextStyle>(placed), want);
        if (taken) {
            EXPECT_TRUE(want && scratch == *want);
        }
    }
    // Absent fills and null fills are none; an empty list is a list.
    EXPECT_FALSE(text_road<TextStyle>("{}")->fills);
    EXPECT_FALSE(text_road<TextStyle>(R"({"fills":null})")->fills);
    ASSERT_TRUE(text_road<TextStyle>(R"({"fills":[]})")->fills);
    EXPECT_TRUE(text_road<TextStyle>(R"({"fills":[]})")->fills->empty());
}

// Every cut of a written style fails where the buffered road fails.
TEST(TextStyleOnePass, TruncatedTextFailsAsBuffered) {
    const std::string text = text_of(unlike_default());
    for (std::size_t n = 0; n < text.size(); ++n) {
        const std::string cut = text.substr(0, n);
        SCOPED_TRACE(cut);
        auto got = text_road<TextStyle>(cut);
        ASSERT_FALSE(got);
        expect_same(got, buffered_road<TextStyle>(cut));
    }
}

// The reader's nesting limit and the read's depth limit stop both roads at the same place.
TEST(TextStyleOnePass, NestingLimitsAsBuffered) {
    const std::string style = text_of(unlike_default());
    for (int open : {125, 126, 127}) {
        SCOPED_TRACE(open);
        const std::string text = std::string(static_cast<std::size_t>(open), '[') + style;
        auto read = [&](bool buffered) -> CodecResult<TextStyle> {
            JsonReader r(text);
            bool first = true;
            for (int k = 0; k < open; ++k)
                if (auto e = r.begin_array(); !e || !r.next_element(first)) return std::unexpected(std::string("setup"));
            if (!buffered) return codec_text_read<ValueCodec<TextStyle>>(r, ReadCtx{});
            auto c = r.buffer();
            if (!c) return std::unexpected(c.error());
            auto v = codec_content_read<ValueCodec<TextStyle>>(*c, ReadCtx{});
            if (!v) return std::unexpected(r.error_taken(v.error()));
            return v;
        };
        expect_same(read(false), read(true));
    }
    for (int depth : {kJsonMaxDepth - 1, kJsonMaxDepth}) {
        const ReadCtx deep{false, depth};
        expect_same(text_road<TextStyle>(style, deep), buffered_road<TextStyle>(style, deep));
    }
    EXPECT_FALSE(text_road<TextStyle>(style, ReadCtx{false, kJsonMaxDepth}));
}

// Runs: the written form in one pass, its style in place; any other shape by the record rule.
TEST(TextStyleOnePass, StyleRunsAsTheRecordRule) {
    const std::string style = text_of(unlike_default());
    auto general = [](std::string_view text) -> CodecResult<StyleRun> {
        JsonReader r(text);
        auto v = codec_read_record_text(RecordTraits<StyleRun>::def(), r, ReadCtx{});
        if (!v) return v;
        if (auto e = r.finish(); !e) return std::unexpected(e.error());
        return v;
    };
    struct Case {
        std::string text;
        bool one_pass;
    };
    for (const auto& [text, taken] : std::vector<Case>{
             {R"({"start":0,"end":3,"style":)" + style + "}", true},
             {R"({"start":4,"end":2,"style":{"font_size":9}})", true},
             {R"({"start":0,"end":3,"style":{"font_size":9,"font_family":"A"}})", true},
             {R"({"end":3,"start":0,"style":{}})", true},
             {R"({"end":3,"end":3,"style":{}})", false},
             {R"({"end":3,"style":{},"start":0})", false},
             {R"({"start":0, "end":3,"style":{}})", false},
             {R"({"start":0,"end":3,"style":{},"note":1})", false},
             {R"({"start":0,"end":3})", false},
             {R"({"start":-1,"end":3,"style":{}})", false},
             {R"({"start":1.0,"end":3,"style":{}})", false},
             {R"({"start":0,"end":3,"style":{"case":1}})", false},
             {R"({"start":0,"end":3,"style":{},"start":1})", false},
             {R"([0,3,{}])", false},
             {R"({"start":0,"end":3,"style":)", false},
         }) {
        const std::string placed = "\n " + text;
        SCOPED_TRACE(placed);
        StyleRun scratch{7, 9, unlike_default()};
        JsonReader r(text);
        EXPECT_EQ(codec_style_run_one_pass(r, ReadCtx{}, scratch) && r.finish(), taken);
        const auto want = general(placed);
        expect_same(text_road<StyleRun>(placed), want);
        if (taken) {
            EXPECT_TRUE(want && scratch == *want);
        }
    }
}

// A list of runs is filled where its elements stand: the same list as the buffered road's.
TEST(TextStyleOnePass, RunListsAsBuffered) {
    const std::string style = text_of(unlike_default());
    for (const std::string& text : {
             std::string("[]"),
             R"([{"start":0,"end":3,"style":)" + style + R"(},{"start":3,"end":4,"style":{}}])",
             std::string(R"([{"start":0,"end":3,"style":{}},[3,4,{"font_size":2}],{"end":1,"start":0,"style":{}}])"),
         }) {
        SCOPED_TRACE(text);
        expect_same(text_road<std::vector<StyleRun>>(text), buffered_road<std::vector<StyleRun>>(text));
        const std::string body = R"({"characters":"abcd","style":)" + style + R"(,"runs":)" + text + "}";
        expect_same(text_road<TextData>(body), buffered_road<TextData>(body));
    }
}

// Line heights and letter spacings from the text: the written form in one pass, any other as
// buffered, refusals at the same place.
TEST(TextStyleOnePass, MeasuresAsBuffered) {
    for (const char* text : {R"({"unit":"auto"})", R"({"unit":"pixels","value":24})", R"({"unit":"percent","value":-1.5e2})",
                             R"({"unit":"auto","value":null})", R"({"value":24,"unit":"pixels"})", R"(["percent",3])",
                             R"({"unit":"pixels"})", R"({"unit":"pixels","value":1e999})", R"({"unit":"em","value":1})",
                             R"({"unit":"auto","value":0})", R"({"unit":"pixels","value":24)", "24", " {\"unit\":\"auto\"}"}) {
        const std::string placed = std::string("\n ") + text;
        SCOPED_TRACE(placed);
        expect_same(text_road<LineHeight>(placed), buffered_road<LineHeight>(placed));
        expect_same(text_road<LetterSpacing>(placed), buffered_road<LetterSpacing>(placed));
    }
}

}  // namespace
}  // namespace zelto
