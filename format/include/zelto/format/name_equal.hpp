#pragma once
// Equality of short names (record fields, JSON keys) without a library call: the readers of a decoded
// message or tree compare a name on every lookup that its hash lets through, most of them under 16 bytes.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zelto {

inline bool name_equal(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    const auto word8 = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    };
    const auto word4 = [](const char* p) {
        std::uint32_t w;
        std::memcpy(&w, p, 4);
        return w;
    };
    // Two overlapping words cover every length from one word up to two.
    if (n >= 8) {
        if (n > 16) return std::memcmp(x, y, n) == 0;
        return word8(x) == word8(y) && word8(x + n - 8) == word8(y + n - 8);
    }
    if (n >= 4) return word4(x) == word4(y) && word4(x + n - 4) == word4(y + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

}  // namespace zelto
