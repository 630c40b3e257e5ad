#pragma once
// The primitive forms of the binary encoding: LEB128 integers (zig-zag for signed ones), the rotated
// float, NUL-terminated strings. Little-endian throughout, no alignment.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelto {

using KiwiBytes = std::vector<std::uint8_t>;

inline constexpr std::string_view kKiwiEndOfData = "unexpected end of data";

namespace kiwi_detail {
// A read or write that failed, with its message.
inline std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }
}  // namespace kiwi_detail

// At most five bytes.
void kiwi_write_varuint(KiwiBytes& out, std::uint32_t v);
void kiwi_write_varint(KiwiBytes& out, std::int32_t v);
// At most nine bytes: the ninth carries bits 56 to 63 whole.
void kiwi_write_varuint64(KiwiBytes& out, std::uint64_t v);
void kiwi_write_varint64(KiwiBytes& out, std::int64_t v);
// Zero, negative zero and subnormals travel as the one byte 0; the caller keeps infinities and NaN out.
void kiwi_write_float(KiwiBytes& out, float v);
// The text without any NUL bytes it holds, then one NUL.
void kiwi_write_string(KiwiBytes& out, std::string_view s);

// A read position over the data; every read past the end fails with "unexpected end of data".
struct KiwiCursor {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;

    std::size_t remaining() const noexcept { return data.size() - pos; }

    std::expected<std::uint8_t, std::string> byte() {
        if (pos >= data.size()) return std::unexpected(std::string(kKiwiEndOfData));
        return data[pos++];
    }
    // Five bytes at most; the fifth is shifted by 28 whatever its high bit says, and the result cut to 32 bits.
    std::expected<std::uint32_t, std::string> varuint();
    std::expected<std::int32_t, std::string> varint();
    std::expected<std::uint64_t, std::string> varuint64();
    std::expected<std::int64_t, std::string> varint64();
    std::expected<float, std::string> float32();
    // Up to the next NUL ("unterminated string" when there is none); invalid UTF-8 becomes U+FFFD.
    std::expected<std::string, std::string> string();
};

constexpr std::int32_t kiwi_unzigzag32(std::uint32_t n) noexcept {
    return static_cast<std::int32_t>((n >> 1) ^ (0u - (n & 1u)));
}
constexpr std::int64_t kiwi_unzigzag64(std::uint64_t n) noexcept {
    return static_cast<std::int64_t>((n >> 1) ^ (0ull - (n & 1ull)));
}
constexpr std::uint32_t kiwi_zigzag32(std::int32_t v) noexcept {
    return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
}
constexpr std::uint64_t kiwi_zigzag64(std::int64_t v) noexcept {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

}  // namespace zelto
