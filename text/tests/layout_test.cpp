#include "zelto/text/text_layout.hpp"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

#include "layout_fixture.hpp"
#include "shape.hpp"
#include "zelto/text/glyph_cache.hpp"
#include "zelto/text/utf8.hpp"

namespace zelto {
namespace {
using namespace zelto::test;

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
    EXPECT_DOUBLE_EQ(line.baseline, (23 - (asc + desc)) * 0.5 + asc);
    EXPECT_EQ(l.height, 23);
    EXPECT_GT(l.width, 300);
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
    EXPECT_DOUBLE_EQ(l.glyphs[0].advance, std::round(1401.0 * 1024 / 2048) / 1024 * 20);
}

TEST(Layout, WrapsAfterTheSpace) {
    TextData t = plain_text("abc def");
    t.auto_resize = AutoResize::height;
    double w = adv('a') + adv('b') + adv('c') + adv(' ') + adv('d') * 0.5;
    auto l = text_shape_paragraphs(t, w, std::nullopt);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(line_text(t, l.lines[0]), "abc ");
    EXPECT_EQ(line_text(t, l.lines[1]), "def");
    EXPECT_FALSE(l.lines[0].hard);
    EXPECT_TRUE(l.lines[1].hard);
    EXPECT_NEAR(l.lines[0].width, adv('a') + adv('b') + adv('c'), 1e-9);  // the space hangs
    EXPECT_EQ(l.lines[1].top, 23);
    EXPECT_EQ(l.height, 46);

    // A word longer than the width breaks before the glyph that overflows.
    TextData word = plain_text("abcdef");
    word.auto_resize = AutoResize::height;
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
    auto probe = text_shape_paragraphs(t, std::nullopt, std::nullopt);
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
    EXPECT_EQ(lo.lines.size(), 2u);
    EXPECT_TRUE(lo.glyphs.empty());
    TextData empty = plain_text("");
    auto le = text_shape_paragraphs(empty, std::nullopt, std::nullopt);
    ASSERT_EQ(le.lines.size(), 1u);
    EXPECT_EQ(le.height, 23);
    EXPECT_EQ(le.width, 0);
}

TEST(Layout, LineHeightsAndSizes) {
    struct Case {
        LineHeight lh;
        double size;
        double want;
    };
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
    EXPECT_EQ(text_shape_paragraphs(huge, std::nullopt, std::nullopt).glyphs[0].size, 5000);
}

TEST(Layout, LetterSpacingAfterEveryCharacter) {
    TextData t = plain_text("ab");
    t.style.letter_spacing = LetterSpacingPercent{10};
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_NEAR(l.glyphs[0].advance, adv('a') + 2, 1e-9);
    EXPECT_NEAR(l.glyphs[1].advance, adv('b') + 2, 1e-9);
    EXPECT_NEAR(l.width, adv('a') + adv('b') + 2, 1e-9);  // the last one's spacing is not visible width
}

TEST(Layout, JustifiedStretchesOnlySoftLinesWithBlanks) {
    TextData t = plain_text("aa bb cc dd\nee ff");
    t.auto_resize = AutoResize::height;
    t.align_h = TextAlignH::justified;
    double w = adv('a') * 7;
    auto l = text_shape_paragraphs(t, w, std::nullopt);
    ASSERT_GE(l.lines.size(), 3u);
    const auto& first = l.lines[0];
    const auto& last_glyph = l.glyphs[first.glyph_end - 2];  // before the hanging space
    EXPECT_NEAR(last_glyph.x + last_glyph.advance, w, 1e-6);  // stretched to the edge
    const auto& hard = l.lines.back();
    const auto& hard_last = l.glyphs[hard.glyph_end - 1];
    EXPECT_LT(hard_last.x + hard_last.advance, w - 1);
}

TEST(Layout, AlignmentShiftsLines) {
    TextData t = plain_text("ab");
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
    EXPECT_EQ(e.cluster_start, 7u);
    EXPECT_NEAR(l.lines[1].width, e.x + e.advance, 1e-9);
    EXPECT_EQ(l.lines[1].glyph_end, l.glyphs.size());

    t.auto_resize = AutoResize::height;  // the line limit only applies when truncating
    auto h = text_shape_paragraphs(t, 500, std::nullopt);
    EXPECT_EQ(h.lines.size(), 5u);
    EXPECT_FALSE(h.truncated);

    // Height truncation keeps whole lines that fit, at least one, and makes room for the ellipsis.
    TextData longer = plain_text("aaaa bbbb cccc dddd");
    longer.auto_resize = AutoResize::truncate;
    double w = adv('a') * 4.5;
    auto ht = text_shape_paragraphs(longer, w, 50);
    ASSERT_EQ(ht.lines.size(), 2u);
    EXPECT_TRUE(ht.truncated);
    EXPECT_EQ(ht.height, 46);
    EXPECT_LE(ht.glyphs.back().x + ht.glyphs.back().advance, w + 1e-9);
    auto one = text_shape_paragraphs(longer, w, 1);
    EXPECT_EQ(one.lines.size(), 1u);
}

TEST(Layout, NumberedListMarkers) {
    std::string s;
    for (int i = 0; i < 10; ++i) s += "item\n";
    s.pop_back();
    TextData t = plain_text(s);
    t.list = ListKind::numbered;
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.lines.size(), 10u);
    auto f = dejavu_sans();
    double digit = text_face_glyph_advance(*f, f->glyph_for('1'), nullptr) * 20 / 2048;
    double dot = text_face_glyph_advance(*f, f->glyph_for('.'), nullptr) * 20 / 2048;
    double unit = std::max(10 + 2 * digit + dot, 30.0);
    // The text starts one unit in; every number ends half a size before it.
    for (std::size_t i : {8u, 9u}) {
        const auto& line = l.lines[i];
        const auto& text_glyph = l.glyphs[line.glyph_end - 4];
        EXPECT_NEAR(text_glyph.x, unit, 1e-9);
        const auto& marker_last = l.glyphs[line.glyph_end - 5];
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
    EXPECT_GT(ll.glyphs[0].x, ll.glyphs[3].x);
}

TEST(Layout, FacesAndFallbacks) {
    // A character no face maps is shaped with the style's face as its missing glyph.
    TextData t = plain_text("a\U0010FFFD");
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.glyphs.size(), 2u);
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
    if (!std::binary_search(f->features.begin(), f->features.end(), text_tag("smcp"))) {
        ASSERT_EQ(st.glyphs.size(), 4u);  // A, B, S, S
        EXPECT_EQ(st.glyphs[0].glyph, f->glyph_for('A'));
        EXPECT_EQ(st.glyphs[0].scale, 0.72);
        EXPECT_EQ(st.glyphs[2].cluster_start, 2u);
        EXPECT_EQ(st.glyphs[3].cluster_start, 2u);
        EXPECT_EQ(st.glyphs[2].letter_spacing, 0);
        EXPECT_EQ(st.glyphs[3].letter_spacing, 1);  // one character's spacing for the whole cluster
    }
    TextData up = plain_text("ab");
    up.style.case_ = TextCase::upper;
    auto su = text_shape_runs(up, text_font_db());
    EXPECT_EQ(su.glyphs[0].glyph, f->glyph_for('A'));
    EXPECT_EQ(su.glyphs[0].scale, 1);
}

TEST(Layout, FeatureKeysMustBeFourPrintableBytes) {
    TextData t = plain_text("ffi");
    auto with = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    t.features["lig"] = false;
    t.features["lig\xC3\xA9"] = false;
    auto ignored = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    EXPECT_EQ(with.glyphs.size(), ignored.glyphs.size());
    t.features["liga"] = false;
    auto off = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    EXPECT_EQ(off.glyphs.size(), 3u);
}

TEST(Layout, LeadingTrimStartsAtTheCapHeight) {
    TextData t = plain_text("Hx\nHx");
    t.leading_trim = LeadingTrim::capHeight;
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    auto f = dejavu_sans();
    EXPECT_NEAR(l.lines[0].baseline, f->cap_height * 20 / 2048, 1e-9);
    EXPECT_NEAR(l.height, l.lines[1].baseline, 1e-9);
}

TEST(Layout, ParagraphSpacing) {
    TextData t = plain_text("a\nb\nc");
    t.paragraph_spacing = 10;
    t.list_spacing = 3;
    t.paragraphs = {{ListKind::none, 0}, {ListKind::bulleted, 0}, {ListKind::bulleted, 0}};
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.lines[1].top, 23 + 10);
    EXPECT_EQ(l.lines[2].top, 23 + 10 + 23 + 3);
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {
using namespace zelto::test;

TEST(Layout, VariableFaceInstancesFollowTheStyle) {
    FontDb db;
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
    EXPECT_EQ(*black.glyphs[0].coords, (std::vector<std::int16_t>{16384}));
    EXPECT_GT(black.glyphs[0].advance, regular.glyphs[0].advance);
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
    EXPECT_NEAR(l.lines[0].width, adv('"') + adv('a') + adv('b') + adv('.') + 7 - adv('"'), 1e-9);
    EXPECT_NEAR(l.glyphs[l.lines[1].glyph_start].x, 7, 1e-9);  // a new paragraph: indented again

    // Right alignment hangs the closing full stop past the right edge instead.
    t.align_h = TextAlignH::right;
    t.auto_resize = AutoResize::none;
    auto r = text_shape_paragraphs(t, 100, std::nullopt);
    const auto& stop = r.glyphs[r.lines[0].glyph_end - 1];
    EXPECT_NEAR(stop.x, 100, 1e-9);
    EXPECT_NEAR(r.lines[0].width, adv('"') + adv('a') + adv('b'), 1e-9);  // no indent off the start side

    // Bulleted items are indented by the list unit; a hanging list pulls the text back to the marker.
    TextData list = plain_text("a\nb");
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

TEST(Layout, WithoutAnyFace) {
    FontDb empty;
    TextData t = plain_text("ab cd\nef", 10);
    t.auto_resize = AutoResize::truncate;
    t.max_lines = 1;
    t.list = ListKind::numbered;
    t.style.decoration = TextDecoration::underline;
    auto st = text_shape_runs(t, empty);
    ASSERT_EQ(st.glyphs.size(), 8u);
    EXPECT_FALSE(st.glyphs[0].face);
    EXPECT_EQ(st.glyphs[0].advance, 5);  // half an em per character
    TextLayout out;
    text_place_lines(t, st, 100, std::nullopt, out);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_TRUE(out.truncated);
    EXPECT_EQ(out.lines[0].height, 12);  // 1.2 x size without a face
    EXPECT_NEAR(out.lines[0].baseline, 1 + 8, 1e-9);
}

}  // namespace
}  // namespace zelto
