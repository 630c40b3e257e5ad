// SVG text into layers: chunks and their grouping into multi-line layers, anchors and positions, routing
// to outlines, text on a path, family choice, weight names, fills and strokes per span.
#include <gtest/gtest.h>

#include <cmath>
#include <fmt/format.h>
#include <mutex>

#include "svg_import_context.hpp"
#include "svg_import_fixture.hpp"
#include "svg_parse_text.hpp"
#include "svg_parse_tree.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/node.hpp"
#include "zelto/render/svg_import.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {
namespace {

// Feeds SVG text to the importer and checks the layers, names, styles, runs, positions and
// warnings that come back. Most tests go through import_text_svg, which loads the fonts, wraps the
// markup in a root element and imports it. Others call the functions beneath directly:
// svg_text_style for family, weight name and scaled sizes, the svg_text_ functions that collect
// characters and cut them into chunks, and svg_parse for text in a clip path. The font folders are
// scanned once per process, and that has to happen before text is measured or turned into
// outlines.
void load_fonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        text_fonts_scan_folders(text_font_db(), {"/usr/share/fonts/opentype/inter", "/usr/share/fonts/truetype/dejavu"});
    });
}

using svg_test::Imported;

// The body is pasted in as markup, so callers pass whole elements, and size holds the attributes
// of the root. The default root has no viewBox, so the tests can compare coordinates as they are
// written in the markup.
Imported import_text_svg(std::string_view body, std::string_view size = R"(width="400" height="300")") {
    load_fonts();
    return svg_test::import_ok(fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" {}>{}</svg>)", size, body));
}

bool is_text(const Node& n) { return std::holds_alternative<KindBox<TextData>>(n.kind); }

// A line height of another kind gives -1, so a comparison with a real pitch fails instead of
// reading through a null pointer.
double pixels(const LineHeight& h) {
    const auto* p = std::get_if<LineHeightPixels>(&h);
    return p ? p->value : -1;
}

// The whole list of warnings is compared with this text, so a changed wording or a second warning
// fails the test.
constexpr const char* kOutlinesWarning = "text on a path, vertical or with rotated glyphs came in as outlines";

// Lines join when they start at the same x, run downwards and keep the pitch of the lines before.
// From 40 to 60.005 the pitch is 20.005 and the third line stays; to 60.02 it is 20.02 and a new
// layer starts. An x that is off by 0.02 also separates two lines.
TEST(SvgText, LinesAtOneXWithASteadyPitchShareALayer) {
    struct Case {
        const char* what;
        const char* body;
        std::vector<std::string> layers;  // characters of each text layer, in order
    };
    const auto lines = [](std::initializer_list<std::pair<const char*, const char*>> xy) {
        std::string s = "<text>";
        int i = 0;
        // Coordinates are passed as strings so that a value such as 60.005 stands in the SVG
        // exactly as given.
        for (auto [x, y] : xy) s += fmt::format(R"(<tspan x="{}" y="{}">L{}</tspan>)", x, y, i++);
        return s + "</text>";
    };
    // These strings have to outlive the table below, whose rows hold only the pointers from
    // c_str().
    const std::string two = lines({{"10", "20"}, {"10", "40"}});
    const std::string moved = lines({{"10", "20"}, {"10.02", "40"}});
    const std::string steady = lines({{"10", "20"}, {"10", "40"}, {"10", "60.005"}});
    const std::string broken = lines({{"10", "20"}, {"10", "40"}, {"10", "60.02"}});
    const std::string upward = lines({{"10", "40"}, {"10", "20"}});
    const std::string sizes = R"(<text><tspan x="10" y="20">L0</tspan><tspan x="10" y="40" font-size="30">L1</tspan></text>)";
    for (const Case& c : std::vector<Case>{{"same x and pitch", two.c_str(), {"L0\nL1"}},
                                           {"second line moved right", moved.c_str(), {"L0", "L1"}},
                                           {"pitches 20 and 20.005", steady.c_str(), {"L0\nL1\nL2"}},
                                           {"pitches 20 and 20.02", broken.c_str(), {"L0\nL1", "L2"}},
                                           {"negative pitch", upward.c_str(), {"L0", "L1"}},
                                           {"first runs differ in size", sizes.c_str(), {"L0", "L1"}}}) {
        const Imported im = import_text_svg(c.body);
        std::vector<std::string> got;
        for (std::size_t i = 0; i < im.count(); ++i)
            if (is_text(im.child(i))) got.push_back(im.text(i).characters);
        EXPECT_EQ(got, c.layers) << c.what;
    }
    const Imported im = import_text_svg(two);
    ASSERT_EQ(im.count(), 1u);
    const TextData& t = im.text(0);
    EXPECT_EQ(pixels(t.style.line_height), 20);
    // The pitch of 40 - 20 = 20 becomes a fixed line height. A run carries a complete style with
    // its own line height, so the value has to be there as well as in the base style.
    for (const StyleRun& run : t.runs) EXPECT_EQ(pixels(run.style.line_height), 20);
    EXPECT_TRUE(im.warnings.empty());
}

TEST(SvgText, AnchorsAndPositions) {
    load_fonts();
    // A middle-anchored chunk: W is the ceiling of the content width and the left edge half of W left.
    {
        const Imported im = import_text_svg(R"(<text x="100" y="50" text-anchor="middle" font-family="Inter">Hello</text>)");
        ASSERT_EQ(im.count(), 1u);
        const Node& n = im.child(0);
        const TextData& t = im.text(0);
        EXPECT_EQ(t.align_h, TextAlignH::center);
        // The expected numbers are shaped here with the layout function instead of being written
        // down, so they follow whichever Inter font is installed.
        const TextLayout layout = text_shape_paragraphs(t, std::nullopt, std::nullopt);
        EXPECT_EQ(n.width, std::ceil(layout.width));
        // With a content width of 39.2, for example, W would be 40 and the left edge 100 - 20 =
        // 80.
        EXPECT_DOUBLE_EQ(n.transform.e(), 100 - n.width / 2);
        // In SVG the y of a text is its baseline, while the layer is placed by its top, so the
        // distance from the top to the first baseline is taken off.
        EXPECT_DOUBLE_EQ(n.transform.f(), 50 - layout.lines.front().baseline);
        EXPECT_EQ(n.name, "Hello");
    }
    // A chunk without its own x continues where the one before ended; a dx after the first character of a
    // chunk changes nothing.
    {
        const Imported im = import_text_svg(
            R"(<text x="10" y="50" font-family="Inter">Wide<tspan y="80">next</tspan></text>)"
            R"(<text x="10" y="150" dx="0 0 30" font-family="Inter">Wide</text><text x="10" y="200" font-family="Inter">Wide</text>)");
        // The first text gives two layers, because the tspan's own y starts a new chunk, and the
        // other two give one each.
        ASSERT_EQ(im.count(), 4u);
        const TextLayout first = text_shape_paragraphs(im.text(0), std::nullopt, std::nullopt);
        // The next chunk starts after the measured width of the first, not after a width rounded
        // up to a whole number.
        EXPECT_NEAR(im.child(1).transform.e(), 10 + first.width, 1e-9);
        EXPECT_EQ(im.child(2).transform.e(), im.child(3).transform.e());
        EXPECT_EQ(im.child(2).width, im.child(3).width);
    }
}

TEST(SvgText, WhatTheTextModelCantHoldComesAsOutlines) {
    struct Case {
        const char* what;
        const char* body;
        // True where the outlines warning is expected. The path of length 0 warns too, although no
        // layer comes of it.
        bool outlines;
    };
    // Path z starts and ends at 5,5, so it offers no length for glyphs to stand on.
    const char* path = R"(<defs><path id="p" d="M0 100L200 100"/><path id="z" d="M5 5L5 5"/></defs>)";
    for (const Case& c : std::vector<Case>{
             {"rotate zeros", R"(<text x="10" y="20" rotate="0 0">Ab</text>)", false},
             {"rotate holding 5", R"(<text x="10" y="20" rotate="0 5">Ab</text>)", true},
             {"vertical writing", R"(<text x="10" y="20" writing-mode="tb">Ab</text>)", true},
             {"text path and a second chunk", R"(<text><textPath href="#p">Ab</textPath><tspan x="5" y="5">c</tspan></text>)", true},
             {"text path of length 0", R"(<text><textPath href="#z">Ab</textPath></text>)", true},
             {"text path", R"(<text><textPath href="#p">Ab</textPath></text>)", false},
         }) {
        // The definitions go in with every case, even those that refer to neither path; they add
        // no layers, so the counts below see the text alone.
        const Imported im = import_text_svg(std::string(path) + c.body);
        EXPECT_EQ(im.warnings, c.outlines ? std::vector<std::string>{kOutlinesWarning} : std::vector<std::string>{}) << c.what;
        // Outlines: the glyphs of one style make one vector (its group dissolved); none on a path of length 0.
        const bool drawn = std::string_view(c.what) != "text path of length 0";
        ASSERT_EQ(im.count(), drawn ? 1u : 0u) << c.what;
        if (!drawn) continue;
        const Node& n = im.child(0);
        EXPECT_EQ(is_text(n), !c.outlines) << c.what;
        if (c.outlines) {
            EXPECT_TRUE(std::holds_alternative<KindBox<VectorKind>>(n.kind) ||
                        (std::holds_alternative<GroupKind>(n.kind) && n.name == "Text" && n.children.size() == 2))
                << c.what;
        }
    }
}

TEST(SvgText, TextOnAPathKeepsItsStartAsAFraction) {
    const Imported im = import_text_svg(
        R"(<defs><path id="p" d="M20 100L220 100"/></defs><text text-anchor="end"><textPath href="#p" startOffset="50">Go</textPath></text>)");
    ASSERT_EQ(im.count(), 1u);
    const Node& n = im.child(0);
    const TextData& t = im.text(0);
    ASSERT_TRUE(t.path);
    // The path runs from x 20 to 220 and is 200 long, so a start offset of 50 becomes 50 / 200 =
    // 0.25.
    EXPECT_DOUBLE_EQ(t.path->start, 0.25);
    // The path is stored relative to the layer: its corner 20,100 is subtracted from the points
    // and moves into the transform checked below.
    EXPECT_EQ(t.path->d, "M0 0L200 0");
    EXPECT_EQ(t.align_h, TextAlignH::right);
    EXPECT_EQ(n.transform.e(), 20);
    EXPECT_EQ(n.transform.f(), 100);
    EXPECT_EQ(n.width, 200);
    // A level path has a box without height, yet the layer is given a height of 1.
    EXPECT_EQ(n.height, 1);
}

TEST(SvgText, FamiliesAndWeightNames) {
    // Installed names are in lower case while the spans keep their spelling: ARIAL is matched as
    // arial and still comes back as ARIAL.
    const std::unordered_set<std::string> inter{"inter", "arial"}, none{"foo sans"};
    struct Family {
        std::vector<std::string> families;
        const std::unordered_set<std::string>* installed;
        // Foo is not installed, so the generic name after it leads to Inter. Where Inter is
        // missing too, the first family that is not generic stays: Foo in one row, and Bar in
        // another, since Monospace counts as generic despite its capital.
        const char* want;
    };
    for (const Family& c : std::vector<Family>{{{"Foo", "sans-serif"}, &inter, "Inter"},
                                               {{"Foo", "sans-serif"}, &none, "Foo"},
                                               {{"serif"}, &inter, "Inter"},
                                               {{"ARIAL"}, &inter, "ARIAL"},
                                               {{"Monospace", "Bar"}, &none, "Bar"},
                                               {{}, &inter, "Inter"}}) {
        SvgTextSpan span;
        span.families = c.families;
        EXPECT_EQ(svg_text_style(span, 1, *c.installed).font_family, c.want) << fmt::format("{}", fmt::join(c.families, ","));
    }
    struct Weight {
        // Names follow the nearest hundred, with halves going up: 549 is Medium, 550 is Semi Bold.
        // The values near the top of the 16-bit range test the rounding, because 65500 + 50 kept
        // in 16 bits would become 14 and end up as Thin.
        std::uint16_t weight;
        // Oblique takes the same names as italic, and at weight 400 the name is Italic alone,
        // without Regular.
        SvgFontStyle style;
        const char* want;
    };
    for (const Weight& c : std::vector<Weight>{{550, SvgFontStyle::normal, "Semi Bold"},
                                               {549, SvgFontStyle::normal, "Medium"},
                                               {400, SvgFontStyle::italic, "Italic"},
                                               {700, SvgFontStyle::oblique, "Bold Italic"},
                                               {1000, SvgFontStyle::normal, "Black"},
                                               {0, SvgFontStyle::normal, "Thin"},
                                               {65500, SvgFontStyle::normal, "Black"},  // not wrapped round to Thin
                                               {65535, SvgFontStyle::italic, "Black Italic"}}) {
        SvgTextSpan span;
        span.weight = c.weight;
        span.style = c.style;
        EXPECT_EQ(svg_text_style(span, 1, inter).font_style, c.want) << c.weight;
    }
    SvgTextSpan span;
    // Without spacing the result is zero percent, not zero pixels; the two are different kinds of
    // LetterSpacing.
    EXPECT_EQ(svg_text_style(span, 1, inter).letter_spacing, LetterSpacing{LetterSpacingPercent{0}});
    span.letter_spacing = 1.5f;
    span.font_size = 10;
    span.underline = span.line_through = true;
    span.small_caps = true;
    // The second argument scales lengths: a spacing of 1.5 becomes 3 pixels and a font size of 10
    // becomes 20.
    const TextStyle s = svg_text_style(span, 2, inter);
    EXPECT_EQ(s.letter_spacing, LetterSpacing{LetterSpacingPixels{3}});
    EXPECT_EQ(s.font_size, 20);
    // The style holds a single decoration, and with both flags set underline is the one that
    // stays.
    EXPECT_EQ(s.decoration, TextDecoration::underline);
    EXPECT_EQ(s.case_, TextCase::smallCaps);
    // A weight far above 1000 written in the file comes through the parser as Black.
    const Imported im = import_text_svg(R"(<text x="1" y="20" font-weight="65500">W</text>)");
    ASSERT_EQ(im.count(), 1u);
    EXPECT_EQ(im.text(0).style.font_style, "Black");
}

TEST(SvgText, TheFontShorthandSetsEveryPart) {
    struct Case {
        const char* attrs;
        // Weight and slant share one name: bold with italic gives Bold Italic, 900 gives Black,
        // and normal for both gives Regular.
        std::string style;
        // In 30px/2 the number after the slash is the line height and must not change the size of
        // 30.
        double size;
        bool small_caps;
    };
    for (const Case& c : std::vector<Case>{
             {R"~(style="font: italic bold 30px/2 Inter, serif")~", "Bold Italic", 30, false},
             {R"~(font="bold 24px Inter")~", "Bold", 24, false},
             {R"~(style="font: small-caps 900 10px 'Inter'")~", "Black", 10, true},
             // The parts not written go back to normal.
             {R"~(style="font-weight: 300; font-style: italic; font: 20px Inter")~", "Regular", 20, false},
             // Without a size and a family the shorthand sets nothing.
             {R"~(font-size="12" style="font: caption")~", "Regular", 12, false},
             {R"~(font-size="12" style="font: bold Inter")~", "Regular", 12, false},
         }) {
        const Imported im = import_text_svg(fmt::format(R"(<text x="1" y="40" {}>Hi</text>)", c.attrs));
        ASSERT_EQ(im.count(), 1u) << c.attrs;
        const TextStyle& s = im.text(0).style;
        EXPECT_EQ(s.font_style, c.style) << c.attrs;
        EXPECT_EQ(s.font_size, c.size) << c.attrs;
        EXPECT_EQ(s.case_ == TextCase::smallCaps, c.small_caps) << c.attrs;
    }
}

TEST(SvgText, ScaleGoesIntoTheSizeOnlyWhenUniform) {
    const Imported im = import_text_svg(R"~(<text transform="scale(2)" x="10" y="20" font-size="10">A</text>)~"
                                   R"~(<text transform="scale(2 1)" x="10" y="20" font-size="10">B</text>)~");
    ASSERT_EQ(im.count(), 2u);
    // A uniform scale is absorbed: the size becomes 10 * 2 = 20, the x becomes 10 * 2 = 20, and
    // the transform is left with a factor of 1.
    EXPECT_EQ(im.text(0).style.font_size, 20);
    EXPECT_DOUBLE_EQ(im.child(0).transform.a(), 1);
    EXPECT_DOUBLE_EQ(im.child(0).transform.e(), 20);
    // One font size cannot express different factors for x and y, so the size stays 10 and the
    // transform keeps 2 and 1.
    EXPECT_EQ(im.text(1).style.font_size, 10);
    EXPECT_DOUBLE_EQ(im.child(1).transform.a(), 2);
    EXPECT_DOUBLE_EQ(im.child(1).transform.d(), 1);
}

TEST(SvgText, NamesVisibilityFillsAndStrokes) {
    const std::string long_text(80, 'x');
    const Imported im = import_text_svg(
        fmt::format(R"(<text x="1" y="20">{}</text>)", long_text) +
        R"(<text x="1" y="60" visibility="hidden">gone<tspan>too</tspan></text>)"
        R"(<text id="Two_x20_fills" x="1" y="100" fill="#FF0000">red<tspan fill="#0000FF">blue</tspan></text>)"
        R"(<text x="1" y="140">plain<tspan stroke="#00FF00">stroked</tspan></text>)"
        R"(<text x="1" y="180" stroke="#00FF00" stroke-width="2">all</text>)");
    // Five text elements make four layers, because the hidden one gives none; its tspan inherits
    // the hidden state.
    ASSERT_EQ(im.count(), 4u);
    // The name is taken from the characters and cut to 64 of the 80.
    EXPECT_EQ(im.child(0).name, std::string(64, 'x'));
    const Node& fills = im.child(1);
    // An id takes precedence over the characters as the name, and its _x20_ is read as the escape
    // for a space.
    EXPECT_EQ(fills.name, "Two fills");
    ASSERT_EQ(fills.fills().size(), 1u);
    EXPECT_EQ(std::get<SolidPaint>(fills.fills()[0].kind).color, (Color{1, 0, 0, 1}));
    const TextData& t = im.text(1);
    ASSERT_EQ(t.runs.size(), 1u);  // the first run equals the base style and carries no fills of its own
    // The run starts after the three characters of "red", whose fill is already held by the layer
    // itself.
    EXPECT_EQ(t.runs[0].start, 3u);
    ASSERT_TRUE(t.runs[0].style.fills);
    EXPECT_EQ(std::get<SolidPaint>(t.runs[0].style.fills->at(0).kind).color, (Color{0, 0, 1, 1}));
    // A stroke on only part of the text does not become a stroke of the layer; the next layer has
    // one because its stroke covers all of the text.
    EXPECT_TRUE(im.child(2).strokes().empty());
    ASSERT_EQ(im.child(3).strokes().size(), 1u);
    EXPECT_EQ(im.child(3).stroke().weight, 2);
}

TEST(SvgText, WhiteSpaceAndChunks) {
    SvgTextContent c;
    c.styles.resize(2);
    // One anchor for each style, looked up by the style index given when text is appended.
    c.anchors = {SvgTextAnchor::start, SvgTextAnchor::end};
    svg_text_append(c, "\n  a \t b\n ", 0, -1);
    svg_text_append(c, " é  ", 1, -1);
    // The ranges count characters after white space has been collapsed, so the text must be
    // appended first. In "a b é" character 3 is the second space and takes 5, and character 4 is
    // the é and takes 6.
    svg_text_set_list(c, SvgTextList::x, {5, 6}, 3, 6);
    svg_text_set_list(c, SvgTextList::rotate, {1, 2}, 0, 4);
    svg_text_finish(c);
    EXPECT_EQ(c.chars, U"a b é");
    // The last rotation goes on for the rest of its range, so {1, 2} over four characters gives 1,
    // 2, 2, 2.
    EXPECT_EQ(c.rotate, (std::vector<float>{1, 2, 2, 2}));
    const auto chunks = svg_text_chunks(c);
    ASSERT_EQ(chunks.size(), 3u);  // at 0, at the x of character 3, at the x of character 4
    EXPECT_EQ(chunks[0].text, "a b");
    // Character 0 was given no x, and the chunk reports that as an empty value, not as 0.
    EXPECT_FALSE(chunks[0].x);
    EXPECT_EQ(chunks[1].text, " ");
    EXPECT_EQ(chunks[1].x, 5.0f);
    // The space comes from the first appended text, so its chunk has the anchor of style 0, while
    // the é has that of style 1.
    EXPECT_EQ(chunks[1].anchor, SvgTextAnchor::start);
    EXPECT_EQ(chunks[2].text, "é");
    EXPECT_EQ(chunks[2].anchor, SvgTextAnchor::end);
    ASSERT_EQ(chunks[2].spans.size(), 1u);
    // The é is one character in chars but two bytes in the chunk's UTF-8 text, and spans are
    // measured in the latter.
    EXPECT_EQ(chunks[2].spans[0].end, 2u);  // bytes
    // xml:space="preserve": line breaks and tabs become spaces, and every space stays, at the ends too.
    const Imported kept = import_text_svg(R"(<text x="1" y="20" xml:space="preserve">  a&#10;	b <tspan xml:space="default">  c  </tspan></text>)");
    ASSERT_EQ(kept.count(), 1u);
    // The line break and the tab after the a each turn into a space. Inside the tspan the default
    // rule holds again: its leading spaces merge into the one after the b, and its trailing ones
    // are dropped.
    EXPECT_EQ(kept.text(0).characters, "  a  b c");
}

TEST(SvgText, HostileTextStaysBounded) {
    // Every level of the nesting adds one letter, so a level lost to a depth limit would show as a
    // missing a in the count of 400.
    std::string deep = "<text x='1' y='20'>";
    for (int i = 0; i < 400; ++i) deep += "<tspan>a";
    for (int i = 0; i < 400; ++i) deep += "</tspan>";
    deep += "</text>";
    const Imported im = import_text_svg(deep + R"~(<text x="1e39" y="20">far</text><text transform="scale(1e30)" x="1e30" y="1">big</text>)~"
                                          R"~(<text x="1" y="40" font-size="1e39" letter-spacing="1e39">huge</text>)~"
                                          R"(<text x="1" y="2"></text>)");
    // The number of layers is left open, since the outsized texts may or may not give one;
    // whatever does arrive has to be finite.
    ASSERT_GE(im.count(), 1u);
    EXPECT_EQ(im.text(0).characters, std::string(400, 'a'));
    for (std::size_t i = 0; i < im.count(); ++i) {
        const Node& n = im.child(i);
        // The inputs go past the largest float, about 3.4e38: 1e39 does so on its own, and 1e30
        // scaled by 1e30 does so as a product.
        EXPECT_TRUE(std::isfinite(n.width) && std::isfinite(n.height)) << i;
        for (const double v : n.transform.m) EXPECT_TRUE(std::isfinite(v)) << i;
        if (!is_text(n)) continue;
        EXPECT_TRUE(std::isfinite(im.text(i).style.font_size)) << i;
        // The outsized letter spacing is dropped to none; it must not reach the layer as a huge
        // value.
        EXPECT_EQ(im.text(i).style.letter_spacing, LetterSpacing{LetterSpacingPercent{0}}) << i;
    }
}

TEST(SvgText, TextInAClipPathClipsByItsGlyphs) {
    load_fonts();
    SvgParseOptions options;
    // This call sets options.face, which has to be in place before the parse so that the text can
    // be turned into glyph outlines.
    svg_parser_fonts(options);
    ASSERT_TRUE(options.face);
    const std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="40">)"
                             R"(<clipPath id="c"><text x="0" y="30" font-size="30">Hi</text></clipPath>)"
                             R"~(<rect width="100" height="40" clip-path="url(#c)"/></svg>)~";
    // The span only views the bytes of the string, so the string has to live until the parse is
    // done.
    auto tree = svg_parse(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), options);
    ASSERT_TRUE(tree) << tree.error();
    ASSERT_EQ(tree->root.children.size(), 1u);
    const auto& g = *std::get<std::unique_ptr<SvgGroup>>(tree->root.children[0]);
    ASSERT_TRUE(g.clip && g.clip->content);
    ASSERT_EQ(g.clip->content->children.size(), 1u);
    // The text has become a plain path by now, and std::get throws if the clip holds any other
    // kind of node.
    const auto& glyphs = std::get<SvgPath>(g.clip->content->children[0]);
    EXPECT_TRUE(glyphs.fill);
    EXPECT_GT(glyphs.data.size(), 8u);
    // The glyphs sit on the baseline at 30, inside the first 30 units of the line.
    const auto box = path_bbox(svg_path_to_bez(glyphs.data, Affine::identity()));
    ASSERT_TRUE(box);
    EXPECT_GT(box->x0, -1);
    EXPECT_LT(box->x1, 40);
    // Here y grows downwards, and neither H nor i reaches below the baseline, so the lower edge
    // may pass 30 by no more than half a unit.
    EXPECT_LE(box->y1, 30.5);
    EXPECT_GT(box->y0, 0);
}

}  // namespace
}  // namespace zelto
