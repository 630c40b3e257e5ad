#include "zelto/text/display_text.hpp"

#include <array>
#include <gtest/gtest.h>

#include "zelto/text/utf8.hpp"

namespace zelto {
namespace {

std::u32string visual(const DisplayText& d) { return text_utf8_decode(d.text); }

TEST(DisplayText, LatinIsUnchanged) {
    auto d = text_bidi_analyze("abc");
    EXPECT_EQ(d.text, "abc");
    EXPECT_FALSE(d.base_rtl);
    EXPECT_EQ(d.char_count, 3u);
    ASSERT_EQ(d.segments.size(), 3u);
    EXPECT_EQ(d.segments[1], (DisplaySegment{1, 2, 1, 2, false}));
    EXPECT_TRUE(text_bidi_analyze("").segments.empty());
}

TEST(DisplayText, HebrewIsReversed) {
    auto d = text_bidi_analyze("\u05D0\u05D1\u05D2");
    EXPECT_EQ(visual(d), U"\u05D2\u05D1\u05D0");
    EXPECT_TRUE(d.base_rtl);
    ASSERT_EQ(d.segments.size(), 3u);
    EXPECT_EQ(d.segments[0], (DisplaySegment{2, 3, 0, 1, true}));
    EXPECT_EQ(d.segments[2], (DisplaySegment{0, 1, 2, 3, true}));
}

TEST(DisplayText, LatinInsideRightToLeftAndMirroring) {
    // alef bet space ( a b ) : the brackets fall in the right-to-left run and are mirrored.
    auto d = text_bidi_analyze("\u05D0 (ab)");
    EXPECT_TRUE(d.base_rtl);
    EXPECT_EQ(visual(d), U"(ab) \u05D0");
    auto e = text_bidi_analyze("\u05D0<\u05D1");
    EXPECT_EQ(visual(e), U"\u05D1>\u05D0");
}

TEST(DisplayText, ArabicContextualFormsAndLigatures) {
    // beh alef beh: beh initial, alef final, beh isolated (read right to left, drawn reversed).
    auto d = text_bidi_analyze("\u0628\u0627\u0628");
    EXPECT_EQ(visual(d), (std::u32string{0xFE8F, 0xFE8E, 0xFE91}));
    // lam alef: one ligature covering two characters.
    auto lig = text_bidi_analyze("\u0644\u0627");
    EXPECT_EQ(visual(lig), std::u32string{0xFEFB});
    ASSERT_EQ(lig.segments.size(), 1u);
    EXPECT_EQ(lig.segments[0], (DisplaySegment{0, 2, 0, 1, true}));
    // After a joining letter the ligature takes its final form.
    EXPECT_EQ(visual(text_bidi_analyze("\u0628\u0644\u0627")), (std::u32string{0xFEFC, 0xFE91}));
    // A mark between lam and alef keeps two letters; the mark stays with the lam.
    auto split = text_bidi_analyze("\u0644\u064E\u0627");
    ASSERT_EQ(split.segments.size(), 2u);
    EXPECT_EQ(visual(split), (std::u32string{0xFE8E, 0xFEDF, 0x064E}));
}

TEST(DisplayText, ControlsMarksAndParagraphs) {
    auto d = text_bidi_analyze("a\u200Fb");
    ASSERT_EQ(d.segments.size(), 3u);
    EXPECT_EQ(d.text, "ab");
    auto mark = std::find_if(d.segments.begin(), d.segments.end(), [](auto& s) { return s.logical_start == 1; });
    EXPECT_EQ(mark->visual_start, mark->visual_end);

    auto lead = text_bidi_analyze("\u064E\u0628");  // a mark with nothing before it is its own cluster
    ASSERT_EQ(lead.segments.size(), 2u);

    auto two = text_bidi_analyze("abc\n\u05D0\u05D1");
    EXPECT_FALSE(two.base_rtl);
    EXPECT_EQ(visual(two), U"abc\n\u05D1\u05D0");
    auto two_rtl = text_bidi_analyze("\u05D0\u05D1\nabc");
    EXPECT_TRUE(two_rtl.base_rtl);
}

TEST(DisplayText, JoiningTypesAndVisualOrder) {
    struct Case {
        char32_t c;
        std::uint8_t want;
    };
    for (auto [c, want] : std::to_array<Case>(
             {{0x0628, 2}, {0x0627, 1}, {0x0621, 0}, {0x064E, 4}, {0x0640, 3}, {0x200D, 3}, {U'a', 0}, {0x06CC, 2}}))
        EXPECT_EQ(text_arabic_joining_type(c), want) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(text_arabic_forms(0x06CC), (std::pair<char32_t, std::uint8_t>{0xFBFC, 4}));
    EXPECT_FALSE(text_arabic_forms(U'x'));
    EXPECT_EQ(text_visual_order({0, 1, 1, 0}), (std::vector<std::size_t>{0, 2, 1, 3}));
    EXPECT_EQ(text_visual_order({2, 2, 0}), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(text_visual_order({1, 2, 2, 1}), (std::vector<std::size_t>{3, 1, 2, 0}));
    EXPECT_TRUE(text_visual_order({}).empty());
}

// Ten units per drawn character, starting at x = 0.
std::vector<Extent> unit_extents(const DisplayText& d) {
    std::vector<Extent> chars;
    for (std::size_t i = 0; i < text_char_count(d.text); ++i) chars.emplace_back(10.0 * static_cast<double>(i), 10.0 * static_cast<double>(i) + 10);
    return text_display_segment_extents(d, chars);
}

TEST(DisplayCaret, LeftToRight) {
    auto d = text_bidi_analyze("abc");
    auto ext = unit_extents(d);
    for (std::size_t i = 0; i <= 3; ++i) EXPECT_EQ(text_display_caret_x(d, ext, i), 10.0 * static_cast<double>(i));
    EXPECT_EQ(text_display_caret_x(d, ext, 99), 30);
    EXPECT_EQ(text_display_caret_move(d, 1, true, ext), 2u);
    EXPECT_EQ(text_display_caret_move(d, 3, true, ext), 3u);
    EXPECT_EQ(text_display_selection_spans(d, 2, 0, ext), (std::vector<Extent>{{0, 20}}));
}

TEST(DisplayCaret, RightToLeftAndMixed) {
    auto d = text_bidi_analyze("\u05D0\u05D1\u05D2");
    auto ext = unit_extents(d);
    EXPECT_EQ(text_display_caret_x(d, ext, 0), 30);
    EXPECT_EQ(text_display_caret_x(d, ext, 3), 0);
    EXPECT_EQ(text_display_caret_move(d, 0, true, ext), 0u);  // already at the right edge
    EXPECT_EQ(text_display_caret_move(d, 0, false, ext), 1u);
    EXPECT_EQ(text_display_selection_spans(d, 0, 2, ext), (std::vector<Extent>{{10, 30}}));

    // Hebrew, space, "ab": the Latin word is drawn left of the Hebrew.
    auto m = text_bidi_analyze("\u05D0\u05D1 ab");
    EXPECT_EQ(visual(m), U"ab \u05D1\u05D0");
    auto mext = unit_extents(m);
    // Moving left from the end of "ab" (logical 5, drawn at x 20) goes to logical 4 (x 10).
    EXPECT_EQ(text_display_caret_x(m, mext, 4), 10);
    EXPECT_EQ(text_display_caret_move(m, 4, false, mext), 3u);
    // Selecting across the direction change gives two spans apart on screen.
    auto spans = text_display_selection_spans(m, 1, 4, mext);
    ASSERT_EQ(spans.size(), 2u);

    auto mark = text_bidi_analyze("\u05D0\u200F");
    auto kext = unit_extents(mark);
    for (const auto& s : text_display_selection_spans(mark, 1, 2, kext)) EXPECT_EQ(s.first, s.second);
}

TEST(DisplayCaret, EmptyString) {
    auto d = text_bidi_analyze("");
    std::vector<Extent> none;
    EXPECT_EQ(text_display_caret_x(d, none, 0), 0);
    EXPECT_EQ(text_display_caret_move(d, 0, true, none), 0u);
    EXPECT_TRUE(text_display_selection_spans(d, 0, 0, none).empty());
}

}  // namespace
}  // namespace zelto
