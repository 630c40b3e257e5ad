#pragma once
// A cache key written field by field as bytes: compared in full, hashed with SipHash-1-3.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "zelto/base/siphash.hpp"

namespace zelto {

class ByteKey {
public:
    void reserve(std::size_t n) { b_.reserve(n); }
    void u8(std::uint8_t v) { b_.push_back(v); }
    void u64(std::uint64_t v) {
        const std::size_t at = b_.size();
        b_.resize(at + 8);
        std::memcpy(b_.data() + at, &v, 8);
    }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    void f32(float v) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
        const std::size_t at = b_.size();
        b_.resize(at + 4);
        std::memcpy(b_.data() + at, &bits, 4);
    }
    // Text followed by its length, so neighbouring texts can't trade bytes.
    void text(std::string_view s) {
        const std::size_t at = b_.size();
        b_.resize(at + s.size());
        if (!s.empty()) std::memcpy(b_.data() + at, s.data(), s.size());
        u64(s.size());
    }

    std::size_t size() const { return b_.size(); }
    const std::uint8_t* data() const { return b_.data(); }
    std::uint64_t hash() const {
        detail::SipHasher<1, 3> h;
        h.write(b_.data(), b_.size());
        return h.finish();
    }
    friend bool operator==(const ByteKey&, const ByteKey&) = default;

private:
    std::vector<std::uint8_t> b_;
};

struct ByteKeyHash {
    std::uint64_t operator()(const ByteKey& k) const { return k.hash(); }
};

}  // namespace zelto
