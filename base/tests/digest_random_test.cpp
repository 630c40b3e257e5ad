#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zelto/base/random_fill.hpp"
#include "zelto/base/sha256.hpp"

namespace zelto {
namespace {

std::string digest_test_hex(const std::string& text) {
    return sha256_hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The published test vectors, with lengths about one and two of the hash's 64-byte blocks, where its padding
// takes a block of its own.
TEST(Sha256, GivesThePublishedDigests) {
    struct Case {
        std::string text;
        const char* hex;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) EXPECT_EQ(digest_test_hex(c.text), c.hex) << c.text.size() << " bytes";
}

// Every byte is drawn, also past what one call of the source gives, and two draws differ.
TEST(RandomFill, FillsTheWholeBufferWithFreshBytes) {
    for (std::size_t n : {std::size_t{1}, std::size_t{32}, std::size_t{257}, std::size_t{1} << 20}) {
        std::vector<unsigned char> a(n, 0), b(n, 0);
        ASSERT_TRUE(random_fill(a.data(), a.size()));
        ASSERT_TRUE(random_fill(b.data(), b.size()));
        if (n >= 32) {
            EXPECT_NE(a, b) << n;
            // No 32-byte stretch left as it was (a chance of one in 2^256 each).
            for (std::size_t at = 0; at + 32 <= n; at += 32) {
                bool drawn = false;
                for (std::size_t i = at; i < at + 32; ++i) drawn = drawn || a[i] != 0;
                ASSERT_TRUE(drawn) << "bytes " << at << " of " << n;
            }
        }
    }
    EXPECT_TRUE(random_fill(nullptr, 0));
}

}  // namespace
}  // namespace zelto
