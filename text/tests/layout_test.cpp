/*
 * Checks how styled text becomes placed lines and glyphs, with expected numbers worked out from
 * the metrics of DejaVu Sans. A test builds a TextData, adjusts its style or box mode and passes
 * it to text_shape_paragraphs with an optional width and height. Where the order, clusters or
 * letter spacing before placement matter, the test calls text_shape_runs instead, which takes the
 * font database as an argument. The last test joins the two stages by hand, feeding shaped runs to
 * text_place_lines. Line and glyph ranges are half-open: lines index the characters of the text
 * and the glyphs of the layout, and the tests lean on that to reach the last glyph of a line.
 */
#include "zelto/text/text_layout.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <gtest/gtest.h>

#include "layout_fixture.hpp"
#include "shape.hpp"
#include "zelto/text/glyph_cache.hpp"
#include "zelto/text/layout_cache.hpp"
#include "zelto/text/utf8.hpp"

namespace zelto {
namespace {
using namespace zelto::test;

// Line ranges count code points, not bytes, so the UTF-8 text is decoded before it is cut and
// encoded again afterwards. Slicing the byte string directly would split multi-byte characters
// such as the ideographs used below.
std::string line_text(const TextData& t, const LayoutLine& l) {
    auto chars = text_utf8_decode(t.characters);
    return text_utf8_encode(std::u32string_view(chars).substr(l.char_start, l.char_end - l.char_start));
}

TEST(Layout, OneLineWithoutLimit) {
    TextData t = plain_text("Hello world, this is a long line of text");
    auto l = text_shape_paragraphs(t, 50, std::nullopt);  // widthAndHeight ignores the width
    ASSERT_EQ(l.lines.size(), 1u);
    const auto& line = l.lines[0];
    EXPECT_EQ(line.char_start, 0u);
    EXPECT_EQ(line.char_end, text_char_count(t.characters));
    EXPECT_TRUE(line.hard);
    EXPECT_EQ(line.height, 23);  // (1901 + 483) / 2048 * 20 = 23.28, rounded
    auto f = dejavu_sans();
    double asc = f->ascender * 20 / 2048, desc = f->descender * 20 / 2048;
    // The rounding difference is split evenly above and below the text. Here asc is 18.564 and
    // desc 4.717, 23.281 together, so the rounded 23 leaves -0.281; half of that moves the
    // baseline up to 18.424. This needs a descender stored as a positive number.
    EXPECT_DOUBLE_EQ(line.baseline, (23 - (asc + desc)) * 0.5 + asc);
    EXPECT_EQ(l.height, 23);
    EXPECT_GT(l.width, 300);
    // Holds because the sentence has no ligature and no line feed; either would make the glyph
    // count smaller than the character count.
    EXPECT_EQ(l.glyphs.size(), text_char_count(t.characters));
    // Glyphs are laid side by side.
    for (std::size_t i = 1; i < l.glyphs.size(); ++i)
        EXPECT_NEAR(l.glyphs[i].x, l.glyphs[i - 1].x + l.glyphs[i - 1].advance, 1e-9);
    EXPECT_EQ(l.glyphs[0].size, 20);
    EXPECT_EQ(l.glyphs[0].transform, Affine::identity());
    EXPECT_FALSE(l.truncated);
}

TEST(Layout, AdvancesAreQuantisedToAFractionOfTheEm) {
    TextData t = plain_text("A");
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.glyphs.size(), 1u);
    // 1401 font units of a 2048-unit em are 700.5 steps of 1/1024 em, which round up to 701. At 20
    // px that is 13.6914 instead of the exact 13.6816, so the odd advance makes the rounding
    // visible.
    EXPECT_DOUBLE_EQ(l.glyphs[0].advance, std::round(1401.0 * 1024 / 2048) / 1024 * 20);
}

TEST(Layout, WrapsAfterTheSpace) {
    TextData t = plain_text("abc def");
    // The width limit has an effect in this mode; the default mode from plain_text would keep
    // everything on one line.
    t.auto_resize = AutoResize::height;
    // Room for "abc " and half of the "d", so the second word cannot fit whole and has to move
    // down as a unit.
    double w = adv('a') + adv('b') + adv('c') + adv(' ') + adv('d') * 0.5;
    auto l = text_shape_paragraphs(t, w, std::nullopt);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(line_text(t, l.lines[0]), "abc ");
    EXPECT_EQ(line_text(t, l.lines[1]), "def");
    EXPECT_FALSE(l.lines[0].hard);
    // The end of the text counts as a hard break, even without a line feed there.
    EXPECT_TRUE(l.lines[1].hard);
    EXPECT_NEAR(l.lines[0].width, adv('a') + adv('b') + adv('c'), 1e-9);  // the space hangs
    EXPECT_EQ(l.lines[1].top, 23);
    EXPECT_EQ(l.height, 46);

    // A word longer than the width breaks before the glyph that overflows.
    TextData word = plain_text("abcdef");
    word.auto_resize = AutoResize::height;
    // The limit is about 30.66 px. "ab" takes 24.96 and the "c" would bring it to 35.96, so the
    // break comes after two glyphs.
    auto lw = text_shape_paragraphs(word, adv('a') * 2.5, std::nullopt);
    ASSERT_EQ(lw.lines.size(), 3u);
    EXPECT_EQ(line_text(word, lw.lines[0]), "ab");
    // Even narrower than one glyph: one glyph per line, never an empty line.
    auto tiny = text_shape_paragraphs(word, 1, std::nullopt);
    EXPECT_EQ(tiny.lines.size(), 6u);
}

TEST(Layout, IdeographsBreakAnywhereButAroundPunctuation) {
    TextData t = plain_text("\u4E00\u4E01\u3002\u4E02\u300C\u4E03");
    t.auto_resize = AutoResize::height;
    // Laid out without a limit first, just to learn the advance of one ideograph, so the test does
    // not depend on which glyph the font offers for it.
    auto probe = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    // Two glyphs fit on a line. The first two would fill line one, but then the full stop would
    // open line two, so the break moves back and U+4E01 goes down with it. On the third line the
    // opening bracket would fit as second glyph, but may not end a line, so it moves on to join
    // U+4E03.
    auto l = text_shape_paragraphs(t, probe.glyphs[0].advance * 2.5, std::nullopt);
    std::vector<std::string> got;
    for (const auto& line : l.lines) got.push_back(line_text(t, line));
    // Never before the closing full stop, never after the opening bracket.
    EXPECT_EQ(got, (std::vector<std::string>{"\u4E00", "\u4E01\u3002", "\u4E02", "\u300C\u4E03"}));
}

TEST(Layout, LineFeedsAndEmptyLastLine) {
    TextData t = plain_text("ab\n");
    TextStyle big = t.style;
    big.font_size = 40;
    // The run covers just the line feed, character 2. The empty line after it has no characters of
    // its own and takes its height from there: 2384 / 2048 * 40 = 46.56, rounded to 47.
    t.runs.push_back({2, 3, big});
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_TRUE(l.lines[0].hard);
    EXPECT_EQ(l.lines[0].char_end, 3u);  // includes the line feed
    EXPECT_EQ(l.lines[1].char_start, 3u);
    EXPECT_EQ(l.lines[1].glyph_start, l.lines[1].glyph_end);
    EXPECT_EQ(l.lines[1].height, 47);  // from the line feed's 40 px style
    TextData only = plain_text("\n");
    auto lo = text_shape_paragraphs(only, std::nullopt, std::nullopt);
    // A line feed ends one line and opens another, so a lone one gives two lines, yet neither
    // receives a placed glyph.
    EXPECT_EQ(lo.lines.size(), 2u);
    EXPECT_TRUE(lo.glyphs.empty());
    TextData empty = plain_text("");
    auto le = text_shape_paragraphs(empty, std::nullopt, std::nullopt);
    // Empty text still yields one line with the height of the style, so a caller has a line to
    // measure even without characters.
    ASSERT_EQ(le.lines.size(), 1u);
    EXPECT_EQ(le.height, 23);
    EXPECT_EQ(le.width, 0);
}

TEST(Layout, LineHeightsAndSizes) {
    // The member order matters: the table rows and the structured binding in the loop both follow
    // it.
    struct Case {
        LineHeight lh;
        double size;
        double want;
    };
    // Pixel heights are rounded and negative ones become 0, while percentages are taken from the
    // font size. The two results below one pixel, 0.7 and 0.582, stay unrounded. A size of 0
    // behaves like 0.5, since 1.1640625 * 0.5 = 0.58203125. A NaN size gives a finite height of
    // 14, the value a 12 px size would give (13.97, rounded). A height in pixels does not depend
    // on the size, even at 1e9.
    for (const auto& [lh, size, want] : std::to_array<Case>({{LineHeightPixels{20.4}, 20, 20},
                                                            {LineHeightPixels{20.5}, 20, 21},
                                                            {LineHeightPixels{-3}, 20, 0},
                                                            {LineHeightPercent{70}, 1, 0.7},
                                                            {LineHeightPercent{150}, 20, 30},
                                                            {LineHeightAuto{}, std::nan(""), 14},
                                                            {LineHeightAuto{}, 0, 0.5820312500000001},
                                                            {LineHeightPixels{9}, 1e9, 9}})) {
        TextData t = plain_text("x", size);
        t.style.line_height = lh;
        auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_NEAR(l.lines[0].height, want, 1e-9) << size;
    }
    TextData huge = plain_text("x", 10000);
    // Oversized fonts are limited to 5000 px, and the placed glyph reports the limited size, not
    // the requested one.
    EXPECT_EQ(text_shape_paragraphs(huge, std::nullopt, std::nullopt).glyphs[0].size, 5000);
}

TEST(Layout, LetterSpacingAfterEveryCharacter) {
    TextData t = plain_text("ab");
    t.style.letter_spacing = LetterSpacingPercent{10};
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.glyphs.size(), 2u);
    // The percentage refers to the font size: 10% of 20 px adds 2 px to the advance.
    EXPECT_NEAR(l.glyphs[0].advance, adv('a') + 2, 1e-9);
    EXPECT_NEAR(l.glyphs[1].advance, adv('b') + 2, 1e-9);
    EXPECT_NEAR(l.width, adv('a') + adv('b') + 2, 1e-9);  // the last one's spacing is not visible width
}

TEST(Layout, JustifiedStretchesOnlySoftLinesWithBlanks) {
    TextData t = plain_text("aa bb cc dd\nee ff");
    t.auto_resize = AutoResize::height;
    t.align_h = TextAlignH::justified;
    // By plain advances "aa bb cc" takes about 84.6 px of the 85.9 available, so the first line
    // breaks softly before "dd" and has a little space left to spread over its two inner blanks.
    double w = adv('a') * 7;
    auto l = text_shape_paragraphs(t, w, std::nullopt);
    ASSERT_GE(l.lines.size(), 3u);
    const auto& first = l.lines[0];
    // The glyph at glyph_end - 1 is the blank at the break, which hangs past the edge and takes no
    // part in the stretching.
    const auto& last_glyph = l.glyphs[first.glyph_end - 2];  // before the hanging space
    EXPECT_NEAR(last_glyph.x + last_glyph.advance, w, 1e-6);  // stretched to the edge
    const auto& hard = l.lines.back();
    const auto& hard_last = l.glyphs[hard.glyph_end - 1];
    // The closing line ends hard, so it keeps its natural width and stays clearly short of the
    // edge.
    EXPECT_LT(hard_last.x + hard_last.advance, w - 1);
}

TEST(Layout, AlignmentShiftsLines) {
    TextData t = plain_text("ab");
    // A fixed box is needed here, because the offset is measured against the width passed in.
    t.auto_resize = AutoResize::none;
    t.align_h = TextAlignH::right;
    auto l = text_shape_paragraphs(t, 200, std::nullopt);
    EXPECT_NEAR(l.lines[0].x_offset, 200 - l.lines[0].width, 1e-9);
    EXPECT_NEAR(l.glyphs[0].x, l.lines[0].x_offset, 1e-9);
    t.align_h = TextAlignH::center;
    auto c = text_shape_paragraphs(t, 200, std::nullopt);
    EXPECT_NEAR(c.lines[0].x_offset, (200 - c.lines[0].width) / 2, 1e-9);
    t.auto_resize = AutoResize::widthAndHeight;  // the box is the content
    EXPECT_EQ(text_shape_paragraphs(t, 200, std::nullopt).lines[0].x_offset, 0);
}

TEST(Layout, LineLimitTruncatesWithAnEllipsis) {
    TextData t = plain_text("one\ntwo\nthree\nfour\nfive");
    t.auto_resize = AutoResize::truncate;
    t.max_lines = 2;
    auto l = text_shape_paragraphs(t, 500, std::nullopt);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_TRUE(l.truncated);
    const auto& e = l.glyphs.back();
    EXPECT_EQ(e.glyph, dejavu_sans()->glyph_for(0x2026));
    EXPECT_EQ(e.cluster_start, e.cluster_end);
    // The second line holds characters 4 to 6 and its line feed is character 7. The ellipsis
    // stands for no source character, so its cluster is empty and sits at 7, just after "two".
    EXPECT_EQ(e.cluster_start, 7u);
    EXPECT_NEAR(l.lines[1].width, e.x + e.advance, 1e-9);
    // The ellipsis belongs to the glyph range of the last kept line, and no glyphs of dropped
    // lines remain behind it.
    EXPECT_EQ(l.lines[1].glyph_end, l.glyphs.size());

    t.auto_resize = AutoResize::height;  // the line limit only applies when truncating
    auto h = text_shape_paragraphs(t, 500, std::nullopt);
    EXPECT_EQ(h.lines.size(), 5u);
    EXPECT_FALSE(h.truncated);

    // Height truncation keeps whole lines that fit, at least one, and makes room for the ellipsis.
    TextData longer = plain_text("aaaa bbbb cccc dddd");
    longer.auto_resize = AutoResize::truncate;
    double w = adv('a') * 4.5;
    // Lines are 23 px high, so two take 46 of the 50 px and a third would need 69. At 4.5 times
    // the advance of "a", a line holds one word with little room to spare, so the ellipsis has to
    // displace glyphs to stay inside the width.
    auto ht = text_shape_paragraphs(longer, w, 50);
    ASSERT_EQ(ht.lines.size(), 2u);
    EXPECT_TRUE(ht.truncated);
    EXPECT_EQ(ht.height, 46);
    EXPECT_LE(ht.glyphs.back().x + ht.glyphs.back().advance, w + 1e-9);
    // A height of 1 px is less than one line, yet the first line is kept so that the result is not
    // empty.
    auto one = text_shape_paragraphs(longer, w, 1);
    EXPECT_EQ(one.lines.size(), 1u);
}

TEST(Layout, NumberedListMarkers) {
    std::string s;
    for (int i = 0; i < 10; ++i) s += "item\n";
    // Without this the trailing line feed would open an eleventh, empty item.
    s.pop_back();
    TextData t = plain_text(s);
    t.list = ListKind::numbered;
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.lines.size(), 10u);
    auto f = dejavu_sans();
    double digit = text_face_glyph_advance(*f, f->glyph_for('1'), nullptr) * 20 / 2048;
    double dot = text_face_glyph_advance(*f, f->glyph_for('.'), nullptr) * 20 / 2048;
    // The list unit is sized for the widest number, "10.", with two digits and a dot, plus half
    // the font size as a gap; 1.5 times the size is the minimum. Here that is about 10 + 25.5 +
    // 6.4 = 41.8, which exceeds 30, so the wide branch is the one tested.
    double unit = std::max(10 + 2 * digit + dot, 30.0);
    // The text starts one unit in; every number ends half a size before it.
    for (std::size_t i : {8u, 9u}) {
        const auto& line = l.lines[i];
        // The marker glyphs come before the text within a line. Counting back from the end, the
        // four glyphs of "item" start at glyph_end - 4 and the dot of the number is at glyph_end -
        // 5, whatever the number of digits.
        const auto& text_glyph = l.glyphs[line.glyph_end - 4];
        EXPECT_NEAR(text_glyph.x, unit, 1e-9);
        const auto& marker_last = l.glyphs[line.glyph_end - 5];
        // Marker glyphs come from no source character, which an empty cluster expresses.
        EXPECT_EQ(marker_last.cluster_start, marker_last.cluster_end);
        EXPECT_NEAR(marker_last.x + marker_last.advance, unit - 10, 1e-9);
    }
    EXPECT_EQ(l.lines[8].glyph_end - l.lines[8].glyph_start, 6u);  // "9." and "item"
    EXPECT_EQ(l.lines[9].glyph_end - l.lines[9].glyph_start, 7u);  // "10." and "item"
}

TEST(Layout, RightToLeftParagraphs) {
    TextData t = plain_text("\u05D0\u05D1\u05D2");
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_TRUE(l.lines[0].rtl);
    ASSERT_EQ(l.glyphs.size(), 3u);
    // Visual order: the last character is drawn first.
    EXPECT_EQ(l.glyphs[0].cluster_start, 2u);
    EXPECT_EQ(l.glyphs[2].cluster_start, 0u);
    EXPECT_TRUE(l.glyphs[0].rtl);

    // The shaped glyphs themselves stay in logical order.
    auto st = text_shape_runs(plain_text("\u05D0\u05D1 \u05D2"), text_font_db());
    for (std::size_t i = 1; i < st.glyphs.size(); ++i)
        EXPECT_GE(st.glyphs[i].cluster_start, st.glyphs[i - 1].cluster_start);

    // A right-to-left numbered item shows ".1" right of its text.
    TextData list = plain_text("\u05D0\u05D1");
    list.list = ListKind::numbered;
    auto ll = text_shape_paragraphs(list, std::nullopt, std::nullopt);
    ASSERT_EQ(ll.glyphs.size(), 4u);
    auto f = dejavu_sans();
    EXPECT_EQ(ll.glyphs[0].glyph, f->glyph_for('.'));
    EXPECT_EQ(ll.glyphs[1].glyph, f->glyph_for('1'));
    // The marker precedes the text in the glyph array but is drawn to its right, so array order
    // within a line must not be taken for left-to-right order when a list marker is present.
    EXPECT_GT(ll.glyphs[0].x, ll.glyphs[3].x);
}

TEST(Layout, FacesAndFallbacks) {
    // A character no face maps is shaped with the style's face as its missing glyph.
    TextData t = plain_text("a\U0010FFFD");
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.glyphs.size(), 2u);
    // Glyph 0 is the missing glyph. The character still gets a record, so it keeps its cluster and
    // takes up space.
    EXPECT_EQ(l.glyphs[1].glyph, 0u);
    EXPECT_EQ(l.glyphs[1].face, l.glyphs[0].face);
    // An unknown family resolves to the default face.
    TextData other = plain_text("a");
    other.style.font_family = "Nope";
    auto lo = text_shape_paragraphs(other, std::nullopt, std::nullopt);
    EXPECT_EQ(lo.glyphs[0].face->family, "DejaVu Sans");
    // A line feed alone: one zero-advance record, nothing drawn.
    auto st = text_shape_runs(plain_text("\n"), text_font_db());
    ASSERT_EQ(st.glyphs.size(), 1u);
    EXPECT_EQ(st.glyphs[0].glyph, 0u);
    EXPECT_EQ(st.glyphs[0].advance, 0);
}

TEST(Layout, SmallCapsAndCase) {
    TextData t = plain_text("ab\u00DF");
    t.style.case_ = TextCase::smallCaps;
    t.style.letter_spacing = LetterSpacingPixels{1};
    auto st = text_shape_runs(t, text_font_db());
    auto f = dejavu_sans();
    // The capitals below are built from scaled ordinary ones, which applies when the face has no
    // small-caps feature of its own; the block is skipped otherwise. The binary search needs the
    // feature list to be sorted.
    if (!std::binary_search(f->features.begin(), f->features.end(), text_tag("smcp"))) {
        ASSERT_EQ(st.glyphs.size(), 4u);  // A, B, S, S
        EXPECT_EQ(st.glyphs[0].glyph, f->glyph_for('A'));
        EXPECT_EQ(st.glyphs[0].scale, 0.72);
        // The sharp s becomes two capitals, and both keep character 2 as their cluster. Three
        // characters therefore give four glyphs, and the glyph count alone says nothing about the
        // character count.
        EXPECT_EQ(st.glyphs[2].cluster_start, 2u);
        EXPECT_EQ(st.glyphs[3].cluster_start, 2u);
        EXPECT_EQ(st.glyphs[2].letter_spacing, 0);
        EXPECT_EQ(st.glyphs[3].letter_spacing, 1);  // one character's spacing for the whole cluster
    }
    TextData up = plain_text("ab");
    up.style.case_ = TextCase::upper;
    auto su = text_shape_runs(up, text_font_db());
    EXPECT_EQ(su.glyphs[0].glyph, f->glyph_for('A'));
    // Plain upper case swaps the letters but keeps the full size, unlike small caps.
    EXPECT_EQ(su.glyphs[0].scale, 1);
}

TEST(Layout, FeatureKeysMustBeFourPrintableBytes) {
    TextData t = plain_text("ffi");
    auto with = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    // One key has three bytes; the next has four characters but five bytes, because the last one
    // takes two in UTF-8. Neither may be shortened or padded into a valid tag, so the ligature has
    // to survive both.
    t.features["lig"] = false;
    t.features["lig\xC3\xA9"] = false;
    auto ignored = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    EXPECT_EQ(with.glyphs.size(), ignored.glyphs.size());
    t.features["liga"] = false;
    auto off = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    // With the valid key the ligature is off and "ffi" stays three separate glyphs.
    EXPECT_EQ(off.glyphs.size(), 3u);
}

TEST(Layout, LeadingTrimStartsAtTheCapHeight) {
    TextData t = plain_text("Hx\nHx");
    t.leading_trim = LeadingTrim::capHeight;
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    auto f = dejavu_sans();
    EXPECT_NEAR(l.lines[0].baseline, f->cap_height * 20 / 2048, 1e-9);
    // Trimming also removes the space below the last baseline, so the box runs from the top of the
    // capitals to the last baseline.
    EXPECT_NEAR(l.height, l.lines[1].baseline, 1e-9);
}

TEST(Layout, ParagraphSpacing) {
    TextData t = plain_text("a\nb\nc");
    t.paragraph_spacing = 10;
    t.list_spacing = 3;
    // One entry per paragraph, giving its list kind and nesting level. The gap from plain text to
    // the first bullet is the paragraph spacing of 10, while the gap between two bullets is the
    // list spacing of 3, so the tops are 33 and 59.
    t.paragraphs = {{ListKind::none, 0}, {ListKind::bulleted, 0}, {ListKind::bulleted, 0}};
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.lines[1].top, 23 + 10);
    EXPECT_EQ(l.lines[2].top, 23 + 10 + 23 + 3);
}

// Each glyph as the layout places it: glyph, its characters, pen position, advance and size; each line's
// characters and width. Printed to a 1/10000 of a pixel, under the 1/1024 em steps advances move by.
std::string placed_glyphs(const TextLayout& l) {
    std::string out;
    char buf[160];
    for (const LayoutLine& line : l.lines) {
        // The casts match %llu whatever type the platform uses for 64-bit integers. snprintf cuts
        // a record off at the buffer size rather than writing past it.
        std::snprintf(buf, sizeof buf, "[%llu-%llu w%.4f]", static_cast<unsigned long long>(line.char_start),
                      static_cast<unsigned long long>(line.char_end), line.width);
        out += buf;
        for (std::uint64_t g = line.glyph_start; g < line.glyph_end; ++g) {
            const PositionedGlyph& pg = l.glyphs[g];
            std::snprintf(buf, sizeof buf, " %u:%u-%u@%.4f,%.4f+%.4f/%.2f", static_cast<unsigned>(pg.glyph),
                          static_cast<unsigned>(pg.cluster_start), static_cast<unsigned>(pg.cluster_end), pg.x,
                          pg.y, pg.advance, pg.size);
            out += buf;
        }
        out += '\n';
    }
    return out;
}

// Cold layouts of mixed scripts, marks, an unmapped character and wrapped paragraphs keep every glyph's cluster, place
// and quantised advance (odd advances of a 2048-unit em land on halves of the 1/1024 step) as they were.
TEST(Layout, ColdLayoutsKeepTheirGlyphsClustersAndPlaces) {
    struct Case {
        const char* name;
        const char* chars;
        // Zero stands for no limit.
        double width;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*tweak)(TextData&);
        const char* expected;
    };
    // In "paragraphs", the first line is 68.0498 wide in a box of 70, so its one inner blank grows
    // by 1.9502: the next glyph starts at 39.0049, not 37.0547. The recorded advance and line
    // width stay unstretched. In "marks", e with a combining acute gives the same glyph 171 as the
    // precomposed letter in "latin", but covers two characters. In "rtl", the blank at the break
    // hangs at a negative x, left of the box. In "bidi", the Latin and digit clusters still ascend
    // while those around them descend.
    const Case cases[] = {
        {"latin", "Zelto caf\u00e9 na\u00efve \u201c\u00fcber\u201d x\u00b2 12.5; office", 130, [](TextData&) {},
         "[0-11 w85.5645] 61:0-1@0.0000,15.8853+11.6543/17.00 72:1-2@11.6543,15.8853+10.4590/17.00 79:2-3@22.1133,15.8853+4.7314/17.00 87:3-4@26.8447,15.8853+6.6738/17.00 82:4-5@33.5186,15.8853+10.4092/17.00 3:5-6@43.9277,15.8853+5.4121/17.00 70:6-7@49.3398,15.8853+9.3467/17.00 68:7-8@58.6865,15.8853+10.4258/17.00 73:8-9@69.1123,15.8853+5.9932/17.00 171:9-10@75.1055,15.8853+10.4590/17.00 3:10-11@85.5645,15.8853+5.4121/17.00\n"
         "[11-24 w109.2217] 81:11-12@0.0000,35.8853+10.7744/17.00 68:12-13@10.7744,35.8853+10.4258/17.00 177:13-14@21.2002,35.8853+4.7314/17.00 89:14-15@25.9316,35.8853+10.0605/17.00 72:15-16@35.9922,35.8853+10.4590/17.00 3:16-17@46.4512,35.8853+5.4121/17.00 2815:17-18@51.8633,35.8853+8.8154/17.00 190:18-19@60.6787,35.8853+10.7744/17.00 69:19-20@71.4531,35.8853+10.7910/17.00 72:20-21@82.2441,35.8853+10.4590/17.00 85:21-22@92.7031,35.8853+7.7031/17.00 2816:22-23@100.4062,35.8853+8.8154/17.00 3:23-24@109.2217,35.8853+5.4121/17.00\n"
         "[24-39 w117.9707] 91:24-25@0.0000,55.8853+10.0605/17.00 116:25-26@10.0605,55.8853+6.8232/17.00 3:26-27@16.8838,55.8853+5.4121/17.00 20:27-28@22.2959,55.8853+10.8242/17.00 21:28-29@33.1201,55.8853+10.8242/17.00 17:29-30@43.9443,55.8853+5.4121/17.00 24:30-31@49.3564,55.8853+10.8242/17.00 30:31-32@60.1807,55.8853+5.7275/17.00 3:32-33@65.9082,55.8853+5.4121/17.00 82:33-34@71.3203,55.8853+10.4092/17.00 5044:34-37@81.7295,55.8853+16.4355/17.00 70:37-38@98.1650,55.8853+9.3467/17.00 72:38-39@107.5117,55.8853+10.4590/17.00\n"},
        {"marks", "e\u0301te\u0308 a\u0323\u0302 fi", 0, [](TextData&) {},
         "[0-12 w59.5498] 171:0-2@0.0000,15.8853+10.4590/17.00 87:2-3@10.4590,15.8853+6.6738/17.00 173:3-5@17.1328,15.8853+10.4590/17.00 3:5-6@27.5918,15.8853+5.4121/17.00 2475:6-9@33.0039,15.8853+10.4258/17.00 3:9-10@43.4297,15.8853+5.4121/17.00 5042:10-12@48.8418,15.8853+10.7080/17.00\n"},
        {"bidi", "\u0633\u0644\u0627\u0645 abc 12 \u05D0\u05D1 (x)", 0, [](TextData&) {},
         "[0-18 w153.3154] 11:17-18@0.0000,15.8853+6.6406/17.00 91:16-17@6.6406,15.8853+10.0605/17.00 12:15-16@16.7012,15.8853+6.6406/17.00 3:14-15@23.3418,15.8853+5.4121/17.00 1320:13-14@28.7539,15.8853+9.8281/17.00 1319:12-13@38.5820,15.8853+11.3721/17.00 3:11-12@49.9541,15.8853+5.4121/17.00 68:5-6@55.3662,15.8853+10.4258/17.00 69:6-7@65.7920,15.8853+10.7910/17.00 70:7-8@76.5830,15.8853+9.3467/17.00 3:8-9@85.9297,15.8853+5.4121/17.00 20:9-10@91.3418,15.8853+10.8242/17.00 21:10-11@102.1660,15.8853+10.8242/17.00 3:4-5@112.9902,15.8853+5.4121/17.00 1390:3-4@118.4023,15.8853+10.5254/17.00 5366:1-3@128.9277,15.8853+10.1436/17.00 5293:0-1@139.0713,15.8853+14.2441/17.00\n"},
        {"rtl", "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 42", 80, [](TextData&) {},
         "[0-6 w39.3125] 3:5-6@-5.4121,15.8853+5.4121/17.00 5256:4-5@0.0000,15.8853+5.1797/17.00 5260:3-4@5.1797,15.8853+5.1299/17.00 5277:2-3@10.3096,15.8853+10.5088/17.00 5288:1-2@20.8184,15.8853+9.3799/17.00 5341:0-1@30.1982,15.8853+9.1143/17.00\n"
         "[6-16 w72.0342] 23:14-15@0.0000,35.8853+10.8242/17.00 21:15-16@10.8242,35.8853+10.8242/17.00 3:13-14@21.6484,35.8853+5.4121/17.00 5340:12-13@27.0605,35.8853+11.3223/17.00 5337:11-12@38.3828,35.8853+5.1797/17.00 5256:10-11@43.5625,35.8853+5.1797/17.00 5318:9-10@48.7422,35.8853+8.2012/17.00 5337:8-9@56.9434,35.8853+5.1797/17.00 5256:7-8@62.1230,35.8853+5.1797/17.00 5259:6-7@67.3027,35.8853+4.7314/17.00\n"},
        {"unmapped", "a\u0378b\U0001F600c\u2603", 0, [](TextData&) {}, 
         "[0-6 w73.7441] 68:0-1@0.0000,15.8853+10.4258/17.00 0:1-2@10.4258,15.8853+10.2100/17.00 69:2-3@20.6357,15.8853+10.7910/17.00 5857:3-4@31.4268,15.8853+17.7305/17.00 70:4-5@49.1572,15.8853+9.3467/17.00 3803:5-6@58.5039,15.8853+15.2402/17.00\n"},
        {"paragraphs", "one two three\n\nfour five six seven\nlast", 70,
         [](TextData& t) { t.align_h = TextAlignH::justified; },
         "[0-8 w68.0498] 82:0-1@0.0000,15.8853+10.4092/17.00 81:1-2@10.4092,15.8853+10.7744/17.00 72:2-3@21.1836,15.8853+10.4590/17.00 3:3-4@31.6426,15.8853+5.4121/17.00 87:4-5@39.0049,15.8853+6.6738/17.00 90:5-6@45.6787,15.8853+13.9121/17.00 82:6-7@59.5908,15.8853+10.4092/17.00 3:7-8@70.0000,15.8853+5.4121/17.00\n"
         "[8-14 w44.9736] 87:8-9@0.0000,35.8853+6.6738/17.00 75:9-10@6.6738,35.8853+10.7744/17.00 85:10-11@17.4482,35.8853+6.6074/17.00 72:11-12@24.0557,35.8853+10.4590/17.00 72:12-13@34.5146,35.8853+10.4590/17.00\n"
         "[14-15 w0.0000]\n"
         "[15-20 w34.1660] 73:15-16@0.0000,75.8853+5.9932/17.00 82:16-17@5.9932,75.8853+10.4092/17.00 88:17-18@16.4023,75.8853+10.7744/17.00 85:18-19@27.1768,75.8853+6.9893/17.00 3:19-20@34.1660,75.8853+5.4121/17.00\n"
         "[20-29 w60.2969] 5042:20-22@0.0000,95.8853+10.7080/17.00 89:22-23@10.7080,95.8853+10.0605/17.00 72:23-24@20.7686,95.8853+10.4590/17.00 3:24-25@31.2275,95.8853+5.4121/17.00 86:25-26@46.3428,95.8853+8.8652/17.00 76:26-27@55.2080,95.8853+4.7314/17.00 91:27-28@59.9395,95.8853+10.0605/17.00 3:28-29@70.0000,95.8853+5.4121/17.00\n"
         "[29-35 w50.6182] 86:29-30@0.0000,115.8853+8.8652/17.00 72:30-31@8.8652,115.8853+10.4590/17.00 89:31-32@19.3242,115.8853+10.0605/17.00 72:32-33@29.3848,115.8853+10.4590/17.00 81:33-34@39.8438,115.8853+10.7744/17.00\n"
         "[35-39 w30.6963] 79:35-36@0.0000,135.8853+4.7314/17.00 68:36-37@4.7314,135.8853+10.4258/17.00 86:37-38@15.1572,135.8853+8.8652/17.00 87:38-39@24.0225,135.8853+6.6738/17.00\n"},
        {"spacing", "Small Caps \u00df", 0,
         [](TextData& t) {
             t.style.case_ = TextCase::smallCaps;
             // Spacing is 5% of the full 17 px, or 0.85, even for letters drawn at 0.72 * 17 =
             // 12.24 px. The sharp s shows it added once: its two glyphs advance by 7.7695 and
             // 8.6195. The line width leaves the last spacing out.
             t.style.letter_spacing = LetterSpacingPercent{5};
         },
         "[0-12 w114.5063] 54:0-1@0.0000,15.8853+11.6410/17.00 48:1-2@11.6410,15.8853+11.4166/12.24 36:2-3@23.0576,15.8853+9.2291/12.24 47:3-4@32.2867,15.8853+7.6752/12.24 47:4-5@39.9620,15.8853+7.6752/12.24 3:5-6@47.6372,15.8853+6.2621/17.00 38:6-7@53.8993,15.8853+12.7201/17.00 36:7-8@66.6194,15.8853+9.2291/12.24 51:8-9@75.8486,15.8853+8.2370/12.24 54:9-10@84.0856,15.8853+8.6195/12.24 3:10-11@92.7051,15.8853+6.2621/17.00 54:11-12@98.9672,15.8853+7.7695/12.24 54:11-12@106.7368,15.8853+8.6195/12.24\n"},
    };
    for (const Case& c : cases) {
        TextData t = plain_text(c.chars, 17);
        // Set before the tweak runs, so a case could still replace it. Without this mode the width
        // would be ignored.
        if (c.width > 0) t.auto_resize = AutoResize::height;
        c.tweak(t);
        const auto width = c.width > 0 ? std::optional<double>(c.width) : std::nullopt;
        const std::string afresh = placed_glyphs(text_shape_paragraphs_afresh(t, width, std::nullopt));
        EXPECT_EQ(afresh, c.expected) << c.name;
        // Compared with the result above rather than the recorded text, so this fails just when
        // the two entry points disagree; a change in the shaping itself shows up in the check
        // before.
        EXPECT_EQ(placed_glyphs(text_shape_paragraphs(t, width, std::nullopt)), afresh) << c.name;
    }
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {
using namespace zelto::test;

TEST(Layout, VariableFaceInstancesFollowTheStyle) {
    FontDb db;
    // A separate database holding one variable font, so that nothing installed or bundled
    // elsewhere can answer for the family name.
    text_fonts_scan_folders(db, {folder_with_file("vf", kInterRomanVf)});
    TextData t = plain_text("H");
    t.style.font_family = "Inter";
    t.style.font_style = "Regular";
    auto regular = text_shape_runs(t, db);
    ASSERT_EQ(regular.glyphs.size(), 1u);
    ASSERT_TRUE(regular.glyphs[0].face);
    EXPECT_FALSE(regular.glyphs[0].face->axes.empty());
    EXPECT_TRUE(!regular.glyphs[0].coords || regular.glyphs[0].coords->empty());  // default instance
    t.style.font_style = "Black";
    auto black = text_shape_runs(t, db);
    ASSERT_TRUE(black.glyphs[0].coords);
    // Coordinates are normalised to 2.14 fixed point, where 16384 is 1.0, the upper end of an
    // axis. The single entry also shows that this face has one axis.
    EXPECT_EQ(*black.glyphs[0].coords, (std::vector<std::int16_t>{16384}));
    EXPECT_GT(black.glyphs[0].advance, regular.glyphs[0].advance);
    // The style name is still "Black" here, so a result narrower than Regular proves that an
    // explicit axis value wins over the weight implied by the name.
    t.style.variations["wght"] = 100;
    auto thin = text_shape_runs(t, db);
    EXPECT_LT(thin.glyphs[0].advance, regular.glyphs[0].advance);
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {
using namespace zelto::test;

TEST(Layout, HangingPunctuationAndIndents) {
    TextData t = plain_text("\"ab.\nab");
    t.hanging_punctuation = true;
    t.align_h = TextAlignH::left;
    t.paragraph_indent = 7;
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.lines.size(), 2u);
    // The opening quote hangs left of the indent; only the first line of a paragraph is indented.
    EXPECT_NEAR(l.glyphs[0].x, 7 - adv('"'), 1e-9);
    EXPECT_NEAR(l.glyphs[1].x, 7, 1e-9);
    // The quote cancels out: the width is the indent of 7 plus "ab.", measured from the left edge
    // of the box. What hangs outside does not count.
    EXPECT_NEAR(l.lines[0].width, adv('"') + adv('a') + adv('b') + adv('.') + 7 - adv('"'), 1e-9);
    EXPECT_NEAR(l.glyphs[l.lines[1].glyph_start].x, 7, 1e-9);  // a new paragraph: indented again

    // Right alignment hangs the closing full stop past the right edge instead.
    t.align_h = TextAlignH::right;
    t.auto_resize = AutoResize::none;
    auto r = text_shape_paragraphs(t, 100, std::nullopt);
    // The line feed has no placed glyph, so the last glyph of the line is the full stop. Its pen
    // starts exactly at the right edge, 100, and all of it lies outside.
    const auto& stop = r.glyphs[r.lines[0].glyph_end - 1];
    EXPECT_NEAR(stop.x, 100, 1e-9);
    // The quote counts now, as it no longer hangs on this side, while the full stop does not.
    EXPECT_NEAR(r.lines[0].width, adv('"') + adv('a') + adv('b'), 1e-9);  // no indent off the start side

    // Bulleted items are indented by the list unit; a hanging list pulls the text back to the marker.
    TextData list = plain_text("a\nb");
    // The second number is the nesting level, and a level adds one more unit of 30 px: the text
    // starts at 30 for level 0 and at 60 for level 1.
    list.paragraphs = {{ListKind::bulleted, 0}, {ListKind::bulleted, 1}};
    auto ll = text_shape_paragraphs(list, std::nullopt, std::nullopt);
    EXPECT_NEAR(ll.glyphs[ll.lines[0].glyph_end - 1].x, 30, 1e-9);  // unit = 1.5 x size
    EXPECT_NEAR(ll.glyphs[ll.lines[1].glyph_end - 1].x, 60, 1e-9);
    list.hanging_list = true;
    auto hl = text_shape_paragraphs(list, std::nullopt, std::nullopt);
    EXPECT_NEAR(hl.glyphs[hl.lines[0].glyph_end - 1].x, 0, 1e-9);
    EXPECT_NEAR(hl.glyphs[hl.lines[0].glyph_start].x, -30, 1e-9);  // the bullet hangs outside
}

}  // namespace
}  // namespace zelto

#include "line_layout.hpp"

namespace zelto {
namespace {
using namespace zelto::test;

// An ellipsis, a list marker and an underline would normally take glyphs or metrics from a face.
// Asking for them together shows that placement copes when there is none to ask.
TEST(Layout, WithoutAnyFace) {
    FontDb empty;
    TextData t = plain_text("ab cd\nef", 10);
    t.auto_resize = AutoResize::truncate;
    t.max_lines = 1;
    t.list = ListKind::numbered;
    t.style.decoration = TextDecoration::underline;
    auto st = text_shape_runs(t, empty);
    // One record per character, with the blank and the line feed included.
    ASSERT_EQ(st.glyphs.size(), 8u);
    EXPECT_FALSE(st.glyphs[0].face);
    EXPECT_EQ(st.glyphs[0].advance, 5);  // half an em per character
    TextLayout out;
    // Called directly because text_shape_paragraphs takes no database. The clusters in st index
    // the characters of t, so both must belong to the same text.
    text_place_lines(t, st, 100, std::nullopt, out);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_TRUE(out.truncated);
    EXPECT_EQ(out.lines[0].height, 12);  // 1.2 x size without a face
    // Same split as with a real face: 8 above and 2 below the baseline fill 10 of the 12 px, and
    // half of the remaining 2 goes on top, which puts the baseline at 9.
    EXPECT_NEAR(out.lines[0].baseline, 1 + 8, 1e-9);
}

}  // namespace
}  // namespace zelto
