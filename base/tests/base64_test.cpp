#include "zelto/base/base64.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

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
        const auto* p = reinterpret_cast<const std::uint8_t*>(in.data());
        EXPECT_EQ(base64_encode({p, in.size()}), want) << in;
    }
}

}  // namespace
}  // namespace zelto
