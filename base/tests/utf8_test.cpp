#include "zelto/base/utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zelto {
namespace {

TEST(Utf8, DecodesValidAndReplacesMaximalSubparts) {
    struct Case {
        std::string bytes;
        std::u32string want;
    };
    for (const auto& [bytes, want] : std::vector<Case>{
             {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
             {"\xE2\x82", U"\uFFFD"},              // truncated: one replacement
             {"\xE2\x82x", U"\uFFFDx"},            // cut short by an ASCII byte
             {"\x80\x80", U"\uFFFD\uFFFD"},        // stray continuation bytes
             {"\xC0\xAF", U"\uFFFD\uFFFD"},        // overlong lead is never valid
             {"\xED\xA0\x80", U"\uFFFD"},          // surrogate
             {"\xF4\x90\x80\x80", U"\uFFFD"},      // above U+10FFFF
         })
        EXPECT_EQ(utf8_decode(bytes), want) << bytes;
}

// Counting and offsets step through a text exactly as the decoder does, malformed bytes included,
// across the eight-byte blocks the counter skips whole.
TEST(Utf8, CountAndOffsetFollowTheDecoder) {
    EXPECT_EQ(utf8_count("a\x80z"), 3u);  // one replacement per stray byte
    EXPECT_EQ(utf8_count(""), 0u);
    const char* pieces[] = {"a", "\u00e9", "\u20ac", "\U0001F600", "\x80", "\xbf", "z", "\xE2\x82", "\xC0", "abcdefgh"};
    std::string s;
    for (int i = 0; i < 300; ++i) {
        s += pieces[(i * 7 + i / 3) % 10];
        const std::u32string chars = utf8_decode(s);
        ASSERT_EQ(utf8_count(s), chars.size()) << i;
        // Re-decoding from every offset gives the tail of the characters.
        for (std::size_t k = 0; k <= chars.size(); k += 1 + k / 8) {
            const std::size_t at = utf8_offset(s, k);
            ASSERT_LE(at, s.size());
            ASSERT_EQ(utf8_decode(std::string_view(s).substr(at)), chars.substr(k)) << i << " " << k;
        }
    }
    EXPECT_EQ(utf8_offset("ab", 5), 2u);
    EXPECT_EQ(utf8_offset("\xE2\x82x", 1), 2u);  // a cut-short sequence is one character
}

TEST(Utf8, ValidMeansTheDecoderReplacesNothing) {
    for (std::string_view ok : {"", "plain ascii text", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xEF\xBF\xBD",
                                "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF"})
        EXPECT_TRUE(utf8_valid(ok)) << ok;
    for (std::string_view bad : {"a\x80z", "\xC0\xAF", "\xC3", "abcdefgh\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                 "\xF8\x88\x80\x80\x80", "\xFF", "\xE0\x80\x80"})
        EXPECT_FALSE(utf8_valid(bad)) << bad;
}

TEST(Utf8, EncodingAlwaysGivesValidText) {
    EXPECT_EQ(utf8_encode(U"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8_encode(std::u32string{char32_t(0xD800), char32_t(0x110000)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, ErrorTextNamesTheFirstBadSequenceWhereverItStands) {
    // Long plain runs are checked in blocks: a fault after, inside or at the end of one is still
    // found at its own index.
    const std::string run(19, 'a');
    struct Case {
        std::string bytes;
        std::optional<std::string> want;
    };
    for (const auto& [bytes, want] : std::vector<Case>{
             {run + "\xC3\xA9" + run, std::nullopt},
             {run + "\xFF" + run, "invalid utf-8 sequence of 1 bytes from index 19"},
             {run + "\xE2\x82", "incomplete utf-8 byte sequence from index 19"},
             {std::string(16, 'b') + "\xE2\x82x", "invalid utf-8 sequence of 2 bytes from index 16"},
             {std::string(7, 'c') + "\x80" + run, "invalid utf-8 sequence of 1 bytes from index 7"},
         })
        EXPECT_EQ(utf8_error_text(bytes), want) << bytes.size();
}

TEST(Utf8, TrimTakesUnicodeWhiteSpaceFromTheEndsOnly) {
    struct Case {
        std::string_view in, both, end;
    };
    const Case cases[] = {
        {"", "", ""},
        {" \t\n", "", ""},
        {"  a b  ", "a b", "  a b"},
        {"\u3000name\u00A0", "name", "\u3000name"},
        {"\u2003x\u2029", "x", "\u2003x"},
        {"x\u200B", "x\u200B", "x\u200B"},  // zero width space is not White_Space
        {"\xE2\x80 a", "\xE2\x80 a", "\xE2\x80 a"},  // a broken sequence is kept, not trimmed
        {"a \xC3", "a \xC3", "a \xC3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_trim_white_space(c.in), c.both) << c.in;
        EXPECT_EQ(utf8_trim_white_space_end(c.in), c.end) << c.in;
    }
}

}  // namespace
}  // namespace zelto
