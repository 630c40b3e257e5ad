/*
 * Tables of fixed cases pin down how single characters are classed for line breaking and how
 * characters group into clusters. The cluster checks first look at the start flags for a whole
 * string, then at stepping from one boundary to the next, and both count decoded characters rather
 * than bytes. The last test fixes the UTF-8 decoding that such indices depend on, malformed input
 * included.
 */
#include "zelto/text/break_class.hpp"

#include <array>
#include <gtest/gtest.h>

#include "zelto/text/utf8.hpp"

namespace zelto {
namespace {

TEST(BreakClass, ClassesFromTheFixedSetsAndRanges) {
    struct Case {
        char32_t c;
        BreakClass want;
    };
    // Near neighbours are paired on purpose, so a range that is one too wide fails. The ordinary
    // hyphen 0x2010 allows a break while the non-breaking 0x2011 counts as a word, and 0x20 is a
    // space while the no-break 0xA0 is not. Small kana such as 0x30C3 are closing, since they must
    // not start a line.
    for (auto [c, want] : std::to_array<Case>({
             {U'a', BreakClass::word},          {U'7', BreakClass::word},
             {U'(', BreakClass::opening},       {U')', BreakClass::closing},
             {0x3001, BreakClass::closing},     {0x300C, BreakClass::opening},
             {0x6F22, BreakClass::ideographic}, {0xD55C, BreakClass::ideographic},
             {0x30C3, BreakClass::closing},     {0x30A2, BreakClass::ideographic},
             {0x31F5, BreakClass::closing},     {0x09, BreakClass::space},
             {0x20, BreakClass::space},         {0x3000, BreakClass::space},
             {0x200B, BreakClass::space},       {0x00A0, BreakClass::word},
             {U'-', BreakClass::hyphen},        {U'/', BreakClass::hyphen},
             {0x2014, BreakClass::hyphen},      {0x2010, BreakClass::hyphen},
             {0x2011, BreakClass::word},        {0x2012, BreakClass::word},
             {0x0A, BreakClass::word},          {0xFF08, BreakClass::opening},
             {0xFF01, BreakClass::closing},     {0xFF21, BreakClass::ideographic},
             {0x20000, BreakClass::ideographic}, {0x1F600, BreakClass::word},
         }))
        EXPECT_EQ(text_break_class(c), want) << std::hex << static_cast<unsigned>(c);
}

TEST(ClusterStarts, CombiningMarksCrLfAndEmoji) {
    struct Case {
        const char* text;
        std::vector<bool> want;
    };
    // Each want list has one flag per code point: the thumbs-up case is nine bytes long but has
    // three flags. Regional indicators pair up from the left, so four of them make two clusters.
    for (const auto& [text, want] : std::to_array<Case>({
             {"abc", {true, true, true}},
             {"", {}},
             {"e\u0301x", {true, false, true}},
             {"a\r\nb", {true, true, false, true}},
             {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!", {true, false, true}},         // thumbs up + skin tone
             {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",  // two flags
              {true, false, true, false}},
             {"caf\u00e9 \u201cx\u00b2\u201d", {true, true, true, true, true, true, true, true, true}},
             {"\u00e9\u0301", {true, false}},                                 // precomposed, then a mark
             {"\u00e9\r\n", {true, true, false}},
             {"\xF0\x9F\x91\xA8\u200d\xF0\x9F\x91\xA9x", {true, false, false, true}},  // a joined pair
             {"\u1100\u1161\u11a8", {true, false, false}},                     // Hangul jamo
             {"\u0915\u093e", {true, false}},                                 // a spacing mark
         }))
        EXPECT_EQ(text_cluster_starts(text), want) << text;
}

TEST(ClusterBoundary, StepsOverWholeClusters) {
    const std::string t = "e\u0301x";
    struct Case {
        std::size_t b;
        bool forward;
        std::size_t want;
    };
    // Clusters start at 0 and 2, and the text ends at 3. Index 1 lies inside the first cluster and
    // goes to 2 or 0; index 9 is past the end and gives 3 both ways.
    for (auto [b, forward, want] : std::to_array<Case>({
             {0, true, 2}, {1, true, 2}, {2, true, 3}, {3, true, 3}, {9, true, 3},
             {3, false, 2}, {2, false, 0}, {1, false, 0}, {0, false, 0}, {9, false, 3},
         }))
        EXPECT_EQ(text_cluster_boundary(t, b, forward), want) << b << " " << forward;

    const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
    EXPECT_EQ(text_cluster_boundary(flag, 0, true), 2u);
    EXPECT_EQ(text_cluster_boundary(flag, 2, false), 0u);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(text_utf8_decode("a\xC3"), (std::u32string{U'a', 0xFFFD}));
    // A surrogate encoded in three bytes gives one replacement character, not three.
    EXPECT_EQ(text_utf8_decode("\xED\xA0\x80z"), (std::u32string{0xFFFD, U'z'}));
    EXPECT_EQ(text_utf8_decode("\xE2\x82\xAC"), std::u32string{0x20AC});
    EXPECT_EQ(text_char_count("h\xC3\xA9llo"), 5u);
    EXPECT_EQ(text_utf8_encode(U"\u00e9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(text_char_byte_offsets("a\xC3\xA9z"), (std::vector<std::size_t>{0, 1, 3, 4}));
}

}  // namespace
}  // namespace zelto
