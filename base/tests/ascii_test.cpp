#include "zelto/base/ascii.hpp"

#include <gtest/gtest.h>

namespace zelto {
namespace {

TEST(Ascii, CaseInsensitiveEqualityFoldsOnlyAsciiLetters) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"Auto", "auto", true},
        {"ANGLEandLENGTH", "angleAndLength", true},
        {"", "", true},
        {"auto", "autos", false},  // a prefix is not equal
        {"auto ", "auto", false},
        {"@[`{", "@[`{", true},
        {"@", "`", false},  // the bytes next to the letters stay apart
        {"[", "{", false},
        {"\xc3\x89", "\xc3\xa9", false},  // only ASCII letters fold
        {"\xc3\x89", "\xc3\x89", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ascii_iequal(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(ascii_iequal(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
    static_assert(ascii_iequal("Row", "rOW"));
}

TEST(Ascii, LowerAndTrim) {
    EXPECT_EQ(ascii_lower("MiXeD 09 @Z[\xc3\x89"), "mixed 09 @z[\xc3\x89");
    EXPECT_EQ(ascii_lower('Q'), 'q');
    EXPECT_EQ(ascii_lower('\xc9'), '\xc9');

    EXPECT_EQ(ascii_trim(" \t\n\v\f\r x y \r\n"), "x y");
    EXPECT_EQ(ascii_trim(" \t "), "");
    EXPECT_EQ(ascii_trim(""), "");
    // No-break space and other bytes above ASCII stay.
    EXPECT_EQ(ascii_trim("\xc2\xa0x\xc2\xa0"), "\xc2\xa0x\xc2\xa0");
    EXPECT_EQ(ascii_trim(std::string_view("\0x\0", 3)), std::string_view("\0x\0", 3));
}

}  // namespace
}  // namespace zelto
