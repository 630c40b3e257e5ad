/*
 * Runs the text writer on small texts and reads back the fields it produced. A helper gives each
 * call a fresh field list, while warnings gather in the writer that the test passes in, so writes
 * sharing one writer also share its warnings. Most checks concern the text data: the characters,
 * one style id per UTF-16 unit, the table that ids above 0 refer to, and one record per line. Id 0
 * stands for the layer's base style, and the others are handed out in order of first use.
 */
#include "fig_writer_fixture.hpp"

namespace zelto {
namespace {

using namespace fig_test;

// Differs from a default style in a single field, so it never matches the base style in these
// tests, while two calls give equal styles that can share one table entry.
TextStyle bold() {
    TextStyle s;
    s.font_style = "Bold";
    return s;
}

// Gives an empty list when the field is absent, which is how the writer leaves a text with no
// styled runs.
std::vector<std::uint64_t> ids_of(const KiwiValue& data) {
    std::vector<std::uint64_t> out;
    if (const auto* ids = data.find("characterStyleIDs"))
        for (const auto& v : ids->items()) out.push_back(v.as_uint());
    return out;
}

FigFields written(const TextData& t, FigWriter& w, std::vector<Paint> fills = {}) {
    FigFields f;
    fig_write_text(w, t, fills, f);
    return f;
}

TEST(FigTextWriter, FieldOrderAndTheFixedFields) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    TextData t;
    t.characters = "Hi";
    // Truncation isn't written as a resize mode of its own: the field reads NONE, as checked
    // below.
    t.auto_resize = AutoResize::truncate;
    const FigFields f = written(t, w);
    EXPECT_EQ(names(f), (std::vector<std::string>{
                            "fontName", "fontSize", "lineHeight", "letterSpacing", "textCase", "textDecoration",
                            "textAlignHorizontal", "textAlignVertical", "textAutoResize", "paragraphSpacing",
                            "paragraphIndent", "autoRename", "fontVariantCommonLigatures",
                            "fontVariantContextualLigatures", "fontVersion", "textUserLayoutVersion",
                            "textExplicitLayoutVersion", "textBidiVersion", "textTracking", "textDecorationSkipInk",
                            "emojiImageSet", "textTruncation", "textData"}));
    EXPECT_EQ(dbg(field(f, "textAutoResize")), "Enum(\"NONE\")");
    EXPECT_EQ(names(*field(f, "textData")), (std::vector<std::string>{"characters", "lines"}));
    // This is above the largest signed 32-bit number, 2,147,483,647, so the writer clamps it. A
    // plain cast would typically have wrapped it to -294,967,296.
    t.max_lines = 4'000'000'000u;
    EXPECT_EQ(dbg(field(written(t, w), "maxLines")), "Int(2147483647)");
    t.runs = {{0, 2, t.style}};
    EXPECT_EQ(names(*field(written(t, w), "textData")), (std::vector<std::string>{"characters", "lines"}))
        << "a run in the base style needs no ids";
}

// Runs count code points, while the written ids count UTF-16 units. Here the run [3, 4) is the
// emoji alone, which takes two units, so three zeros for "Hi " are followed by two ones.
TEST(FigTextWriter, StyleIdsCountUtf16UnitsAcrossScriptsAndEmoji) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    TextData t;
    t.characters = "Hi \U0001F600";
    t.runs = {{3, 4, bold()}};
    const FigFields f = written(t, w);
    const KiwiValue& data = *field(f, "textData");
    EXPECT_EQ(ids_of(data), (std::vector<std::uint64_t>{0, 0, 0, 1, 1}));
    ASSERT_EQ(data.find("styleOverrideTable")->items().size(), 1u);
    EXPECT_EQ(dbg(data.find("styleOverrideTable")->items()[0].find("styleID")), "Uint(1)");
    // Neither the base style nor the run sets fills of its own, so the entry has no paints to
    // override.
    EXPECT_FALSE(data.find("styleOverrideTable")->items()[0].find("fillPaints"));

    // An emoji in the middle of a styled run, then Japanese and a second style: nothing shifts.
    TextStyle big;
    big.font_size = 30;
    TextData m;
    // The literal is split because a hex escape takes in every hex digit that follows it: joined
    // up, "\xA5c" would be read as one oversized escape and the letter c would be lost.
    m.characters = std::string("a\U0001F600b") + "\xE6\x97\xA5" + "c";  // a 😀 b 日 c
    // Units per character are 1, 2, 1, 1 and 1. The first run covers three characters and so four
    // ids of 1, the Japanese character gets 2, and the last letter returns to 1 because its style
    // equals the first.
    m.runs = {{0, 3, bold()}, {3, 4, big}, {4, 5, bold()}};
    const FigFields g = written(m, w);
    const KiwiValue& md = *field(g, "textData");
    EXPECT_EQ(ids_of(md), (std::vector<std::uint64_t>{1, 1, 1, 1, 2, 1}));
    EXPECT_EQ(md.find("styleOverrideTable")->items().size(), 2u) << "equal styles share one entry";
}

// The size matters as well as the result: searching the table from the start for each run would
// mean hundreds of millions of style comparisons.
TEST(FigTextWriter, ManyDistinctRunsAreNumberedInOrderOfFirstAppearance) {
    // 60,000 runs of 20,000 sizes, each size three times: one table entry per size, ids by first use.
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    TextData t;
    constexpr std::uint64_t kSizes = 20'000;
    t.characters.assign(3 * kSizes, 'x');
    for (std::uint64_t round = 0; round < 3; ++round) {
        for (std::uint64_t k = 0; k < kSizes; ++k) {
            TextStyle s;
            // None of these sizes may equal the base style's, since a run in the base style gets
            // id 0 and the expected numbering would shift.
            s.font_size = 13.0 + static_cast<double>(k);
            // Runs are one character long, in rising order and without gaps. In the second round k
            // = 0 lands at position 20,000 and must get id 1 again.
            const std::uint64_t at = round * kSizes + k;
            t.runs.push_back({at, at + 1, s});
        }
    }
    const FigFields f = written(t, w);
    const KiwiValue& data = *field(f, "textData");
    const auto ids = ids_of(data);
    ASSERT_EQ(ids.size(), 3 * kSizes);
    // An assertion rather than an expectation, so a wrong id stops the test at once instead of
    // printing up to 60,000 failures.
    for (std::uint64_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], i % kSizes + 1) << i;
    EXPECT_EQ(data.find("styleOverrideTable")->items().size(), kSizes);
}

TEST(FigTextWriter, NulIsDroppedAndTheRestKeepTheirIds) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    TextData t;
    // The length is given because a string built from the literal alone would end at the NUL.
    t.characters = std::string("a\0bc", 4);
    // Run positions refer to the text before the NUL is dropped: b is at 2 there but at 1 in the
    // output. The ids 0, 1, 0 show that the style moved with its character.
    t.runs = {{2, 3, bold()}};
    const FigFields f = written(t, w);
    const KiwiValue& data = *field(f, "textData");
    EXPECT_EQ(data.find("characters")->as_str(), "abc");
    EXPECT_EQ(ids_of(data), (std::vector<std::uint64_t>{0, 1, 0}));
}

// A line opens a list when its kind differs from the line before, so the second bullet doesn't but
// the number after it does. Levels 0 and 2 both become 1, with a warning for the deeper one, and
// plain lines have level 0.
TEST(FigTextWriter, LinesAndListKinds) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    TextData t;
    t.characters = "a\nb\nc\n";
    // Three paragraphs describe four lines. The last line, which exists only because of the
    // closing line feed, has no entry and is written as plain.
    t.paragraphs = {{ListKind::bulleted, 0}, {ListKind::bulleted, 2}, {ListKind::numbered, 0}};
    const FigFields f = written(t, w);
    const auto& lines = field(f, "textData")->find("lines")->items();
    ASSERT_EQ(lines.size(), 4u) << "a closing line feed starts one more line";
    const char* types[] = {"Enum(\"UNORDERED_LIST\")", "Enum(\"UNORDERED_LIST\")", "Enum(\"ORDERED_LIST\")", "Enum(\"PLAIN\")"};
    const bool first[] = {true, false, true, false};
    const std::int64_t level[] = {1, 1, 1, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dbg(lines[i].find("lineType")), types[i]) << i;
        EXPECT_EQ(lines[i].find("isFirstLineOfList")->as_bool(), first[i]) << i;
        EXPECT_EQ(lines[i].find("indentationLevel")->as_int(), level[i]) << i;
    }
    EXPECT_EQ(w.warnings, std::vector<std::string>{"nested list levels were written as the first level"});
}

TEST(FigTextWriter, OverrideFillsAndLeftOutSettings) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    TextData t;
    t.characters = "ab";
    t.style.fills = std::vector<Paint>{doc_solid_paint(Color{1, 0, 0, 1})};
    TextStyle run = bold();
    // The run has no fills of its own while the base style is red. Its entry must name the layer's
    // blue outright, or nothing in it would set the run apart from the base colour.
    run.fills.reset();
    t.runs = {{1, 2, run}};
    t.path = TextPath{};
    t.features = {{"liga", false}};
    t.style.variations = {{"wght", 500}};
    const std::vector<Paint> layer{doc_solid_paint(Color{0, 0, 1, 1})};
    const FigFields f = written(t, w, layer);
    const KiwiValue& entry = field(f, "textData")->find("styleOverrideTable")->items()[0];
    ASSERT_TRUE(entry.find("fillPaints"));
    EXPECT_EQ(entry.find("fillPaints")->items()[0].find("color")->find("b")->as_float(), 1.0f)
        << "the layer's own fills under a base style with fills";
    // Each message covers several settings, and one of them is enough to raise it: the font
    // variation gives the first and the disabled ligature feature the last.
    EXPECT_EQ(w.warnings, (std::vector<std::string>{
                              "text decoration looks and variable font settings were left out",
                              "text on a path was written as plain text",
                              "list spacing, hanging punctuation, leading trim and OpenType features were left out"}));
}

// Both writes share one writer. The warning list is checked between them, so the single warning at
// the end must come from the write that went one character over.
TEST(FigTextWriter, ALongTextIsCutAtItsLimit) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    TextData t;
    t.characters.assign(1'048'576, 'x');
    EXPECT_EQ(field(written(t, w), "textData")->find("characters")->as_str().size(), 1'048'576u);
    EXPECT_TRUE(w.warnings.empty()) << "exactly at the limit";
    t.characters.push_back('y');
    EXPECT_EQ(field(written(t, w), "textData")->find("characters")->as_str().size(), 1'048'576u);
    EXPECT_EQ(w.warnings, std::vector<std::string>{"text longer than 1,048,576 characters was cut"});
}

}  // namespace
}  // namespace zelto
