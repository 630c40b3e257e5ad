/*
 * Hashes 64-bit words by mixing each into four state words, then folding the state into one
 * result. Feed the words in order and call finish once at the end, because it changes the state.
 */
#pragma once
// SipHash over a stream of 64-bit little-endian words; C compression and D finalisation rounds.
#include <cstdint>

namespace zelto::detail {

template <int C, int D>
class NetworkSipHash {
    std::uint64_t v0_, v1_, v2_, v3_;
    std::uint64_t bytes_ = 0;

    // b must lie in 1 to 63, since a shift by 64 is undefined.
    static std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }
    void round() {
        v0_ += v1_;
        v1_ = rotl(v1_, 13);
        v1_ ^= v0_;
        v0_ = rotl(v0_, 32);
        v2_ += v3_;
        v3_ = rotl(v3_, 16);
        v3_ ^= v2_;
        v0_ += v3_;
        v3_ = rotl(v3_, 21);
        v3_ ^= v0_;
        v2_ += v1_;
        v1_ = rotl(v1_, 17);
        v1_ ^= v2_;
        v2_ = rotl(v2_, 32);
    }

public:
    explicit NetworkSipHash(std::uint64_t k0 = 0, std::uint64_t k1 = 0)
        : v0_(k0 ^ 0x736f6d6570736575ULL),
          v1_(k1 ^ 0x646f72616e646f6dULL),
          v2_(k0 ^ 0x6c7967656e657261ULL),
          v3_(k1 ^ 0x7465646279746573ULL) {}

    // One word, as its 8 bytes in little-endian order.
    void word(std::uint64_t m) {
        v3_ ^= m;
        for (int i = 0; i < C; ++i) round();
        v0_ ^= m;
        bytes_ += 8;
    }

    std::uint64_t finish() {
        // The last block carries the length modulo 256 in its top byte: three words give 24, and
        // 32 words wrap to 0.
        const std::uint64_t b = (bytes_ & 0xff) << 56;
        v3_ ^= b;
        for (int i = 0; i < C; ++i) round();
        v0_ ^= b;
        v2_ ^= 0xff;
        for (int i = 0; i < D; ++i) round();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }
};

}  // namespace zelto::detail
