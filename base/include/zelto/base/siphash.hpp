#pragma once
// SipHash with C compression and D finalisation rounds over a byte stream; keys default to zero, so
// a hash is the same in every run (layout keys, network topology hashes).
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zelto::detail {

template <int C, int D>
class SipHasher {
public:
    explicit SipHasher(std::uint64_t k0 = 0, std::uint64_t k1 = 0)
        : v0_(k0 ^ 0x736f6d6570736575ull),
          v1_(k1 ^ 0x646f72616e646f6dull),
          v2_(k0 ^ 0x6c7967656e657261ull),
          v3_(k1 ^ 0x7465646279746573ull) {}

    void write(const void* data, std::size_t len) {
        auto* p = static_cast<const std::uint8_t*>(data);
        total_ += len;
        // Whole little-endian words go straight into the state while no partial word is pending.
        if constexpr (std::endian::native == std::endian::little)
            while (ntail_ == 0 && len >= 8) {
                std::uint64_t m;
                std::memcpy(&m, p, 8);
                compress(m);
                p += 8;
                len -= 8;
            }
        while (len > 0) {
            tail_ |= std::uint64_t(*p++) << (8 * ntail_);
            --len;
            if (++ntail_ == 8) {
                compress(tail_);
                tail_ = 0;
                ntail_ = 0;
            }
        }
    }
    void write(std::string_view s) { write(s.data(), s.size()); }
    void write_u8(std::uint8_t v) { write(&v, 1); }
    // Eight bytes in little-endian order; on a word boundary they go straight into the state.
    void write_u64(std::uint64_t v) {
        if (ntail_ == 0) {
            total_ += 8;
            compress(v);
            return;
        }
        std::uint8_t b[8];
        for (int i = 0; i < 8; ++i) b[i] = std::uint8_t(v >> (8 * i));
        write(b, 8);
    }
    void write_f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        write_u64(bits);
    }

    std::uint64_t finish() const {
        SipHasher h = *this;
        std::uint64_t b = (std::uint64_t(h.total_ & 0xff) << 56) | h.tail_;
        h.compress(b);
        h.v2_ ^= 0xff;
        for (int i = 0; i < D; ++i) h.round();
        return h.v0_ ^ h.v1_ ^ h.v2_ ^ h.v3_;
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }
    void round() {
        v0_ += v1_; v1_ = rotl(v1_, 13); v1_ ^= v0_; v0_ = rotl(v0_, 32);
        v2_ += v3_; v3_ = rotl(v3_, 16); v3_ ^= v2_;
        v0_ += v3_; v3_ = rotl(v3_, 21); v3_ ^= v0_;
        v2_ += v1_; v1_ = rotl(v1_, 17); v1_ ^= v2_; v2_ = rotl(v2_, 32);
    }
    void compress(std::uint64_t m) {
        v3_ ^= m;
        for (int i = 0; i < C; ++i) round();
        v0_ ^= m;
    }

    std::uint64_t v0_, v1_, v2_, v3_;
    std::uint64_t tail_ = 0;
    int ntail_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace zelto::detail
