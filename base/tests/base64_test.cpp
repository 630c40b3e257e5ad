/*
 * Checks the Base64 encoder against fixed texts, then checks that the decoder reverses it and
 * refuses loosely written input.
 */
#include "zelto/base/base64.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

namespace zelto {
namespace {

TEST(Base64, StandardAlphabetWithPadding) {
    struct Case {
        std::string_view in;
        const char* want;
    };
    for (auto [in, want] : std::to_array<Case>({{"", ""},
                                                 {"f", "Zg=="},
                                                 {"fo", "Zm8="},
                                                 {"foo", "Zm9v"},
                                                 {"foobar", "Zm9vYmFy"},
                                                 {"\xfb\xff\xfe", "+//+"}})) {
        // The last case reaches both symbols of the alphabet: FB FF FE splits into the six-bit
        // values 62, 63, 63 and 62.
        const auto* p = reinterpret_cast<const std::uint8_t*>(in.data());
        EXPECT_EQ(base64_encode({p, in.size()}), want) << in;
    }
}

// The decoder's whole table of texts lives with the image commands that used it first.
TEST(Base64, DecodesWhatItEncodesAndNothingLoose) {
    // The bytes are checked before each push, so lengths 0 to 7 are covered, with every padding
    // form.
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < 8; ++n) {
        auto back = base64_decode(base64_encode(bytes));
        ASSERT_TRUE(back) << n;
        EXPECT_EQ(*back, bytes);
        bytes.push_back(static_cast<std::uint8_t>(n * 37 + 250));
    }
    // Missing padding, surrounding white space, and in "Zh==" leftover bits that are not zero.
    for (std::string_view loose : {"Zg", "Zg==\n", " Zg==", "Zm8", "Zh=="}) EXPECT_FALSE(base64_decode(loose)) << loose;
}

}  // namespace
}  // namespace zelto
