/*
 * Tests text layers: counting characters and lines, editing ranges, and keeping style runs and
 * paragraph records in step with the text. Positions are characters, not bytes, and a range or run
 * [start, end) leaves out its end. Runs lie over the base style in t.style, which shows wherever
 * no run covers a character, so a run equal to the base is superfluous and several edits drop it.
 * Text edits shift runs and records, style edits split or merge runs, and spans and counts are
 * read from the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "text_style_fixture.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/text_data.hpp"

namespace zelto {
namespace {

using test::sized;

TextData text_of(std::string chars, std::vector<StyleRun> runs = {}) {
    TextData t;
    t.characters = std::move(chars);
    t.runs = std::move(runs);
    return t;
}

// Keeps the order of the runs in the list, so the comparisons below also check how an edit orders
// them.
std::vector<std::pair<std::uint64_t, std::uint64_t>> bounds(const TextData& t) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    for (const auto& r : t.runs) out.emplace_back(r.start, r.end);
    return out;
}

using Bounds = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

TEST(TextData, CountsAndLines) {
    TextData empty;
    EXPECT_EQ(doc_text_char_count(empty), 0u);
    // A text without characters still has one line.
    EXPECT_EQ(doc_text_line_count(empty), 1u);
    TextData t = text_of("h\u00e9\U0001F600\nab\n");
    // Seven characters in eleven bytes, as é takes two and the emoji four. The final break opens
    // an empty third line.
    EXPECT_EQ(doc_text_char_count(t), 7u);
    EXPECT_EQ(doc_text_line_count(t), 3u);
    EXPECT_EQ(doc_text_line_of_char(t, 3), 0u);
    EXPECT_EQ(doc_text_line_of_char(t, 4), 1u);
    EXPECT_EQ(doc_text_line_of_char(t, 99), 2u);

    TextData l = text_of("ab\ncd\nef\ngh");
    EXPECT_EQ(doc_text_lines_of_range(l, 0, 3), (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
    EXPECT_EQ(doc_text_lines_of_range(l, 4, 0), (std::pair<std::uint64_t, std::uint64_t>{0, 1}));
    EXPECT_EQ(doc_text_lines_of_range(l, 9, 9), (std::pair<std::uint64_t, std::uint64_t>{3, 3}));
    EXPECT_EQ(doc_text_lines_of_range(l, 3, 6), (std::pair<std::uint64_t, std::uint64_t>{1, 1}));
}

// One layer holds at most a million characters, counted as characters, not bytes.
TEST(TextData, LengthLimit) {
    EXPECT_EQ(doc_text_length_error(0), std::nullopt);
    EXPECT_EQ(doc_text_length_error(kTextMaxChars), std::nullopt);
    EXPECT_EQ(doc_text_length_error(kTextMaxChars + 1),
              "a text layer holds at most 1000000 characters, not 1000001");

    // The text is exactly at the limit in characters but one over it in bytes, so a check by
    // size() would refuse it. The literal is split because b is a hex digit and would otherwise be
    // read as part of \xA9.
    TextData t = text_of(std::string(kTextMaxChars - 2, 'a') + "\xC3\xA9" "b");  // é: two bytes, one character
    ASSERT_EQ(doc_text_char_count(t), kTextMaxChars);
    EXPECT_EQ(doc_text_replace_length_error(t, 1, "b", "c"), std::nullopt);
    EXPECT_EQ(doc_text_replace_length_error(t, 1, "b", ""), std::nullopt);
    // One match goes and two characters come: 1000000 - 1 + 2 = 1000001. The é's are four bytes
    // but count as two.
    EXPECT_EQ(doc_text_replace_length_error(t, 1, "b", "\xC3\xA9\xC3\xA9"),
              "a text layer holds at most 1000000 characters, not 1000001");
    EXPECT_EQ(doc_text_replace_length_error(t, 3, "ab", "a"), std::nullopt);
    // 2^40 matches of 2^20 characters make 2^60. Cut to 32 bits the product would be 0 and the
    // edit would pass, so the sum needs 64 bits.
    EXPECT_TRUE(doc_text_replace_length_error(t, 1ull << 40, "", std::string(1 << 20, 'x')));
}

TEST(TextData, ReplaceMovesRuns) {
    TextStyle bold = sized(20);
    TextStyle big = sized(30);
    TextData t = text_of("abcdefgh", {{0, 4, bold}});
    // Text inserted right at the end of a run takes that run's style, so [0, 4) grows to [0, 6).
    doc_text_replace_range(t, 4, 4, "XY");
    EXPECT_EQ(bounds(t), (Bounds{{0, 6}}));

    t = text_of("abcdefgh", {{0, 4, bold}, {4, 8, big}});
    doc_text_replace_range(t, 4, 4, "\u00e9\u00e9\u00e9");
    EXPECT_EQ(t.characters, "abcd\u00e9\u00e9\u00e9efgh");
    // Both runs touch the insertion point and both take in the three new characters, so they
    // overlap on [4, 7).
    EXPECT_EQ(bounds(t), (Bounds{{0, 7}, {4, 11}}));
    auto styles = doc_text_char_styles(t);
    EXPECT_EQ(styles[5], bold);  // the first run in the list wins where they overlap
    EXPECT_EQ(styles[8], big);

    t = text_of("abcdefghij", {{0, 10, bold}});
    doc_text_replace_range(t, 3, 8, "XY");
    EXPECT_EQ(t.characters, "abcXYij");
    EXPECT_EQ(bounds(t), (Bounds{{0, 7}}));

    t = text_of("abcdefghij", {{2, 5, bold}, {6, 9, big}});
    doc_text_replace_range(t, 1, 6, "");
    EXPECT_EQ(t.characters, "aghij");
    // The run [2, 5) lies inside the deleted range and goes. The run [6, 9) starts where the range
    // ends and moves back by five.
    EXPECT_EQ(bounds(t), (Bounds{{1, 4}}));

    // Out-of-range and backwards ranges clamp to an insertion.
    t = text_of("abc");
    // Start is clamped to the length 3, and an end before the start is raised to it, so the text
    // goes in at the end. The second call inserts at its start, 2.
    doc_text_replace_range(t, 9, 1, "Z");
    EXPECT_EQ(t.characters, "abcZ");
    doc_text_replace_range(t, 2, 1, "-");
    EXPECT_EQ(t.characters, "ab-cZ");
}

TEST(TextData, ReplaceKeepsParagraphRecords) {
    TextData t = text_of("l0\nl1\nl2\nl3");
    doc_text_replace_range(t, 0, 0, "\n");
    // A text without paragraph records stays without them; an edit does not create them.
    EXPECT_TRUE(t.paragraphs.empty());

    t = text_of("l0\nl1\nl2\nl3");
    t.paragraphs = {{ListKind::none, 0}, {ListKind::bulleted, 1}, {ListKind::numbered, 2}};
    // Two breaks typed into line 2 copy its record twice; the missing record of line 3 is padded first.
    doc_text_replace_range(t, 7, 7, "a\nb\nc");
    ASSERT_EQ(t.paragraphs.size(), 6u);
    EXPECT_EQ(t.paragraphs[2], (ParaList{ListKind::numbered, 2}));
    EXPECT_EQ(t.paragraphs[3], (ParaList{ListKind::numbered, 2}));
    EXPECT_EQ(t.paragraphs[4], (ParaList{ListKind::numbered, 2}));
    EXPECT_EQ(t.paragraphs[5], (ParaList{ListKind::none, 0}));

    t = text_of("l0\nl1\nl2\nl3");
    t.paragraphs = {{ListKind::none, 0}, {ListKind::bulleted, 1}, {ListKind::numbered, 2}, {ListKind::bulleted, 3}};
    doc_text_replace_range(t, 8, 9, "");  // the break at the end of line 2
    // Joining two lines keeps the record of the first, numbered 2, and drops the bulleted record
    // of the line that was pulled up.
    EXPECT_EQ(t.characters, "l0\nl1\nl2l3");
    ASSERT_EQ(t.paragraphs.size(), 3u);
    EXPECT_EQ(t.paragraphs[2], (ParaList{ListKind::numbered, 2}));

    t = text_of("a\nb");
    t.list = ListKind::bulleted;
    // Creates a record per line from the list kind of the whole text and returns the number of
    // lines.
    EXPECT_EQ(doc_text_fill_paragraphs(t), 2u);
    EXPECT_EQ(t.paragraphs[1], (ParaList{ListKind::bulleted, 0}));
}

TEST(TextData, SpansCoverTheText) {
    TextData empty;
    auto sp = doc_text_style_spans(empty);
    ASSERT_EQ(sp.size(), 1u);
    EXPECT_EQ(sp[0].start, 0u);
    EXPECT_EQ(sp[0].end, 0u);
    // Spans point at the styles inside the text data, so they hold only while it lives and its
    // runs stay unchanged.
    EXPECT_EQ(sp[0].style, &empty.style);

    // Spans take the runs by start, not by list order: [2, 6) keeps character 5 although [5, 8)
    // comes first in the list. The end 40 is cut to the length 10, the empty run disappears, and
    // gaps show the base size 12.
    TextData t = text_of("abcdefghij", {{5, 8, sized(30)}, {2, 6, sized(20)}, {9, 40, sized(40)}, {4, 4, sized(50)}});
    sp = doc_text_style_spans(t);
    std::vector<std::tuple<std::uint64_t, std::uint64_t, double>> got;
    for (const auto& s : sp) got.emplace_back(s.start, s.end, s.style->font_size);
    EXPECT_EQ(got, (std::vector<std::tuple<std::uint64_t, std::uint64_t, double>>{
                       {0, 2, 12}, {2, 6, 20}, {6, 8, 30}, {8, 9, 12}, {9, 10, 40}}));
}

TEST(TextData, Normalize) {
    TextStyle a = sized(20);
    TextData t = text_of("abcdef", {{3, 5, a}, {0, 3, a}, {1, 2, TextStyle{}}, {2, 99, a}, {6, 8, a}, {4, 2, a}});
    doc_text_normalize_runs(t);
    // The run equal to the base, the one starting at the end of the text and the backwards one are
    // dropped; 99 is cut to 6. The rest is sorted by start, but overlaps stay and equal styles are
    // not merged.
    EXPECT_EQ(bounds(t), (Bounds{{0, 3}, {2, 6}, {3, 5}}));
}

TEST(TextData, ApplyStyleRange) {
    TextStyle source = sized(40);
    source.font_family = "Roboto";
    TextStyle red = sized(20);
    red.fills = std::vector<Paint>{doc_solid_paint({1, 0, 0, 1})};

    TextData empty;
    // With no characters to cover, the range is ignored and the base style changes, so text typed
    // later gets the look.
    doc_text_apply_style_range(empty, 3, 5, source, "S:1");
    EXPECT_EQ(empty.style.font_family, "Roboto");
    EXPECT_EQ(empty.style.style_id, "S:1");

    // Whole text: runs restyled in place, their number kept.
    TextStyle linked = sized(20);
    linked.link = "https://x";
    TextData t = text_of("abcdef", {{0, 2, red}, {2, 4, linked}, {4, 5, sized(30)}});
    doc_text_apply_style_range(t, 0, 6, source, "S:1");
    // The plain run now looks like the base and goes; runs with their own paints or links stay.
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_EQ(t.runs[0].style.fills, red.fills);
    EXPECT_EQ(t.runs[0].style.font_size, 40);
    EXPECT_EQ(t.runs[1].style.link, "https://x");
    EXPECT_EQ(t.style.style_id, "S:1");

    // Part of the text: rebuilt, equal neighbours merged.
    t = text_of("abcdef", {{0, 2, sized(20)}, {2, 4, sized(20)}});
    doc_text_apply_style_range(t, 0, 5, source, "S:1");
    // Character 4 had no run and gets one, which merges with the restyled runs into [0, 5). The
    // base gets no style id this time, because character 5 still shows it.
    EXPECT_EQ(bounds(t), (Bounds{{0, 5}}));
    EXPECT_EQ(t.runs[0].style.style_id, "S:1");
    EXPECT_EQ(t.style.style_id, std::nullopt);

    // Empty and backwards ranges change nothing.
    TextData before = text_of("abcdef", {{2, 4, sized(20)}, {0, 1, sized(20)}});
    // The runs are out of order, so even a call that merely sorted them would make t differ from
    // before.
    t = before;
    doc_text_apply_style_range(t, 4, 4, source, "S:1");
    EXPECT_EQ(t, before);
    doc_text_apply_style_range(t, 5, 2, source, "S:1");
    EXPECT_EQ(t, before);

    t.runs[0].style.style_id = "S:2";     // the run [2, 4)
    // The run [2, 4) is split at 3, since its second half keeps the link.
    doc_text_detach_style_range(t, 0, 3);  // rebuilt in text order; only character 2 loses the link
    EXPECT_EQ(bounds(t), (Bounds{{0, 1}, {2, 3}, {3, 4}}));
    EXPECT_FALSE(t.runs[1].style.style_id);
    EXPECT_EQ(t.runs[2].style.style_id, "S:2");
}

// A style over a few characters of a huge text costs its runs: no style per character is made.
TEST(TextData, StyleRangesOfAHugeTextCostTheirRuns) {
    TextStyle source = sized(40);
    TextData t;
    // A style per character would mean 16777216 TextStyle objects here.
    t.characters.assign(16u << 20, 'x');
    doc_text_apply_style_range(t, 1000, 1001, source, "S:1");
    EXPECT_EQ(bounds(t), (Bounds{{1000, 1001}}));
    EXPECT_EQ(t.runs[0].style.style_id, "S:1");
    doc_text_detach_style_range(t, 0, 5000);
    // Only the style id is removed; size 40 still differs from the base, so the run stays.
    EXPECT_EQ(bounds(t), (Bounds{{1000, 1001}}));
    EXPECT_FALSE(t.runs[0].style.style_id);
}

TEST(TextData, RestyleAndCommonId) {
    TextStyle linked = sized(20);
    linked.style_id = "S:1";
    TextData t = text_of("abcdef", {{0, 3, linked}});
    // Characters 3 to 5 show the base style, which has no id yet, so the ids are mixed until the
    // base gets the same one.
    EXPECT_EQ(doc_text_common_style_id(t), TextCommonStyleId{TextStyleIdMixed{}});
    t.style.style_id = "S:1";
    EXPECT_EQ(doc_text_common_style_id(t), TextCommonStyleId{TextStyleIdUniform{"S:1"}});
    EXPECT_EQ(doc_text_common_style_id(TextData{}), TextCommonStyleId{TextStyleIdUniform{}});

    // Pushing the style's new look makes the run equal to the base, so it goes.
    TextStyle look = sized(50);
    doc_text_restyle(t, "S:1", look);
    EXPECT_EQ(t.style.font_size, 50);
    EXPECT_TRUE(t.runs.empty());
}

TEST(TextData, VisitColorsAndPathReach) {
    TextData t = text_of("ab");
    Gradient g;
    g.stops = {{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 1}}};
    t.style.fills = std::vector<Paint>{doc_solid_paint({0, 0, 1, 1}), Paint{g}, Paint{ImagePaint{}}};
    TextStyle run = sized(20);
    run.fills = std::vector<Paint>{doc_solid_paint({1, 1, 1, 1})};
    t.runs = {{0, 1, run}};
    std::vector<Color> seen;
    doc_text_visit_colors(t, [&](Color& c) {
        seen.push_back(c);
        c.a = 0.5f;
    });
    // One solid and two gradient stops from the base, then the run's solid; the image paint has no
    // color. The visitor gets references, so the alpha it sets must be found in the run
    // afterwards.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3], (Color{1, 1, 1, 1}));
    EXPECT_EQ(std::get<SolidPaint>((*t.runs[0].style.fills)[0].kind).color.a, 0.5f);

    TextData p;
    EXPECT_EQ(doc_text_path_reach(p), 0);
    p.path = TextPath{"M0 0 L10 0", 0, false};
    // 1.5 times the base size 12, even without characters.
    EXPECT_EQ(doc_text_path_reach(p), 18);
    p.characters = "a\nb\nc";
    p.runs = {{0, 1, sized(8000)}, {2, 3, sized(NAN)}};
    // Size 8000 is capped at 5000 and the NaN size is skipped; the three lines multiply the reach.
    EXPECT_EQ(doc_text_path_reach(p), 5000 * 1.5 * 3);
    p.characters = "a\n";
    p.runs.clear();
    // The break at the end adds no line here, unlike in doc_text_line_count.
    EXPECT_EQ(doc_text_path_reach(p), 18);
}

TEST(TextData, PathScale) {
    TextPath p{"M0 0 L10 20", 0.25, true};
    doc_text_path_scale(p, 2, 0.5);
    // x is doubled and y halved, so 10 20 becomes 20,10.
    EXPECT_EQ(p.d, "M0,0 L20,10");
    EXPECT_EQ(p.start, 0.25);
    doc_text_path_scale(p, NAN, 1);
    // A scale that is not a number leaves the path as it was, whereas a path that cannot be read
    // is emptied below, even at scale 1.
    EXPECT_EQ(p.d, "M0,0 L20,10");
    p.d = "not a path";
    doc_text_path_scale(p, 1, 1);
    EXPECT_EQ(p.d, "");
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

TEST(TextData, CharCountMatchesDecoding) {
    // Mixed widths across the eight-byte blocks, including stray continuation bytes and cut-short
    // sequences: every malformed stretch is one character, as the decoder reads it.
    TextData t;
    const char* pieces[] = {"a", "\u00e9", "\u20ac", "\U0001F600", "\x80", "\xbf", "z", "\xE2\x82"};
    for (int i = 0; i < 200; ++i) {
        // The index goes 0, 7, 6, 6, 5, 4, 4 and so on, one down or unchanged, so widths keep
        // changing. Counting after each append checks a new text length every time.
        t.characters += pieces[(i * 7 + i / 3) % 8];
        ASSERT_EQ(doc_text_char_count(t), utf8_decode(t.characters).size()) << i;
    }
    TextData bad;
    bad.characters = "a\x80z";
    EXPECT_EQ(doc_text_char_count(bad), 3u);
    // Ranges index the same characters: the third is the "z".
    doc_text_replace_range(bad, 2, 3, "y");
    EXPECT_EQ(bad.characters, "a\x80y");
}

}  // namespace
}  // namespace zelto
