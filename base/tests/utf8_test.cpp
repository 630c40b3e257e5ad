#include "zelto/base/utf8.hpp"

#include <gtest/gtest.h>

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

TEST(Utf8, EncodingAlwaysGivesValidText) {
    EXPECT_EQ(utf8_encode(U"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8_encode(std::u32string{char32_t(0xD800), char32_t(0x110000)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace zelto
