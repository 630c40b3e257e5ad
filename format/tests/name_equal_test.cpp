#include <gtest/gtest.h>

#include <string>

#include "zelto/format/name_equal.hpp"

namespace zelto {
namespace {

// Every length the word compares treat apart (under 4, 4 to 7, 8 to 16, longer), equal and unequal in
// each place; and a name viewed inside a longer text is compared on its own bytes only.
TEST(NameEqual, AgreesWithTextEqualityAtEveryLengthAndPlace) {
    for (std::size_t n = 0; n <= 24; ++n) {
        std::string a(n, 'a'), b(n, 'a');
        for (std::size_t i = 0; i < n; ++i) a[i] = b[i] = static_cast<char>('a' + i % 26);
        EXPECT_TRUE(name_equal(a, b)) << n;
        EXPECT_FALSE(name_equal(a, b + "x")) << n;
        EXPECT_FALSE(name_equal(a + "x", b)) << n;
        for (std::size_t i = 0; i < n; ++i) {
            std::string c = b;
            c[i] = static_cast<char>(c[i] ^ 0x20);
            EXPECT_EQ(name_equal(a, c), std::string_view(a) == std::string_view(c)) << n << " at " << i;
            EXPECT_FALSE(name_equal(c, a)) << n << " at " << i;
        }
    }
    const std::string wide = "xxfillPaintsyy";
    EXPECT_TRUE(name_equal(std::string_view(wide).substr(2, 10), "fillPaints"));
    EXPECT_FALSE(name_equal(std::string_view(wide).substr(2, 10), "fillPaintz"));
}

}  // namespace
}  // namespace zelto
