/*
 * Checks the SipHash-2-4 hasher against known results for inputs of 0 to 63 bytes. Each input is
 * fed to three hashers in differently sized pieces, and all must agree, since the result may
 * depend only on the bytes and not on how the writes divide them. A last part feeds whole 64-bit
 * words and compares them with the entries of the same table.
 */
#include "zelto/base/siphash.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace zelto {
namespace {

// The published SipHash-2-4 test vectors: key 00 01 .. 0f, input the first i bytes of 00 01 02 ..,
// the 64-bit result as a little-endian number.
constexpr std::array<std::uint64_t, 64> kSipHash24Vectors = {
    0x726fdb47dd0e0e31ull, 0x74f839c593dc67fdull, 0x0d6c8009d9a94f5aull, 0x85676696d7fb7e2dull,
    0xcf2794e0277187b7ull, 0x18765564cd99a68dull, 0xcbc9466e58fee3ceull, 0xab0200f58b01d137ull,
    0x93f5f5799a932462ull, 0x9e0082df0ba9e4b0ull, 0x7a5dbbc594ddb9f3ull, 0xf4b32f46226bada7ull,
    0x751e8fbc860ee5fbull, 0x14ea5627c0843d90ull, 0xf723ca908e7af2eeull, 0xa129ca6149be45e5ull,
    0x3f2acc7f57c29bdbull, 0x699ae9f52cbe4794ull, 0x4bc1b3f0968dd39cull, 0xbb6dc91da77961bdull,
    0xbed65cf21aa2ee98ull, 0xd0f2cbb02e3b67c7ull, 0x93536795e3a33e88ull, 0xa80c038ccd5ccec8ull,
    0xb8ad50c6f649af94ull, 0xbce192de8a85b8eaull, 0x17d835b85bbb15f3ull, 0x2f2e6163076bcfadull,
    0xde4daaaca71dc9a5ull, 0xa6a2506687956571ull, 0xad87a3535c49ef28ull, 0x32d892fad841c342ull,
    0x7127512f72f27cceull, 0xa7f32346f95978e3ull, 0x12e0b01abb051238ull, 0x15e034d40fa197aeull,
    0x314dffbe0815a3b4ull, 0x027990f029623981ull, 0xcadcd4e59ef40c4dull, 0x9abfd8766a33735cull,
    0x0e3ea96b5304a7d0ull, 0xad0c42d6fc585992ull, 0x187306c89bc215a9ull, 0xd4a60abcf3792b95ull,
    0xf935451de4f21df2ull, 0xa9538f0419755787ull, 0xdb9acddff56ca510ull, 0xd06c98cd5c0975ebull,
    0xe612a3cb9ecba951ull, 0xc766e62cfcadaf96ull, 0xee64435a9752fe72ull, 0xa192d576b245165aull,
    0x0a8787bf8ecb74b2ull, 0x81b3e73d20b49b6full, 0x7fa8220ba3b2eceaull, 0x245731c13ca42499ull,
    0xb78dbfaf3a8d83bdull, 0xea1ad565322a1a0bull, 0x60e61c23a3795013ull, 0x6606d7e446282b93ull,
    0x6ca4ecb15c5f91e1ull, 0x9f626da15c9625f3ull, 0xe51b38608ef25f57ull, 0x958a324ceb064572ull,
};

TEST(SipHash, MatchesThePublishedSipHash24Vectors) {
    // The key bytes 00 to 0f read as two little-endian words, so byte 00 is the lowest of k0 and
    // byte 08 the lowest of k1.
    constexpr std::uint64_t k0 = 0x0706050403020100ull, k1 = 0x0f0e0d0c0b0a0908ull;
    std::array<std::uint8_t, 64> input{};
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<std::uint8_t>(i);
    // The length is also the table index: entry 0 is the hash of no input at all, and entry 63
    // covers bytes 00 to 3e.
    for (std::size_t len = 0; len < kSipHash24Vectors.size(); ++len) {
        // At once (whole words straight into the state), byte by byte, and split after three bytes
        // so the words arrive unaligned.
        detail::SipHasher<2, 4> whole(k0, k1), bytes(k0, k1), split(k0, k1);
        whole.write(input.data(), len);
        for (std::size_t i = 0; i < len; ++i) bytes.write_u8(input[i]);
        // Capped at the length so that len - head cannot wrap around, being unsigned. For a length
        // of 2 the head is 2 and the second write gets zero bytes, which must leave the result
        // unchanged.
        const std::size_t head = len < 3 ? len : 3;
        split.write(input.data(), head);
        split.write(input.data() + head, len - head);
        EXPECT_EQ(whole.finish(), kSipHash24Vectors[len]) << len;
        EXPECT_EQ(bytes.finish(), kSipHash24Vectors[len]) << len;
        EXPECT_EQ(split.finish(), kSipHash24Vectors[len]) << len;
    }
    // Eight-byte words through write_u64, aligned and after one byte.
    detail::SipHasher<2, 4> words(k0, k1), shifted(k0, k1);
    // A word counts as its eight bytes, lowest first: these two stand for 00 to 0f, 16 bytes,
    // hence entry 16.
    words.write_u64(0x0706050403020100ull);
    words.write_u64(0x0f0e0d0c0b0a0908ull);
    shifted.write_u8(0);
    // After the single byte 00 this word supplies 01 to 08, so it straddles two of the hasher's
    // eight-byte blocks. The nine bytes 00 to 08 match entry 9.
    shifted.write_u64(0x0807060504030201ull);
    EXPECT_EQ(words.finish(), kSipHash24Vectors[16]);
    EXPECT_EQ(shifted.finish(), kSipHash24Vectors[9]);
}

}  // namespace
}  // namespace zelto
