#pragma once
// Byte strings for image tests: only headers, since sizes are read from them and pixels never decoded.
#include <cstdint>
#include <string_view>
#include <vector>

namespace zelto::test {

using Bytes = std::vector<std::uint8_t>;

inline void put_be32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}
inline void put_le(Bytes& b, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(i < 8 ? static_cast<std::uint8_t>(v >> (8 * i)) : std::uint8_t{0});
}
inline Bytes text_bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A PNG signature and IHDR of the size; nothing after it.
inline Bytes png_header(std::uint32_t w, std::uint32_t h) {
    Bytes b = text_bytes("\x89PNG\r\n\x1a\n");
    put_be32(b, 13);
    for (char c : std::string_view("IHDR")) b.push_back(std::uint8_t(c));
    put_be32(b, w);
    put_be32(b, h);
    for (int x : {8, 6, 0, 0, 0}) b.push_back(static_cast<std::uint8_t>(x));
    put_be32(b, 0);  // CRC, not checked by the header reader
    return b;
}

}  // namespace zelto::test
