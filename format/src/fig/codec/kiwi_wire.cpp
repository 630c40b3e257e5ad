/*
 * Encodes and decodes the primitive values of the Kiwi binary format: variable-length integers,
 * floats and zero-terminated strings. The write functions append to a byte buffer, and KiwiCursor
 * reads the same layouts back from data, moving pos forward as it goes. Each writer has a reader
 * that must stay its exact mirror. A read that runs out of bytes returns an error, and an integer
 * read may have moved pos by then.
 */
#include "zelto/format/fig/kiwi_wire.hpp"

#include "zelto/base/utf8.hpp"

namespace zelto {

// Seven bits go out per byte, lowest first, and the high bit says that more follow: 300 becomes AC
// 02.
void kiwi_write_varuint(KiwiBytes& out, std::uint32_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

void kiwi_write_varint(KiwiBytes& out, std::int32_t v) { kiwi_write_varuint(out, kiwi_zigzag32(v)); }

void kiwi_write_varuint64(KiwiBytes& out, std::uint64_t v) {
    int written = 0;
    // After eight bytes of seven bits, the ninth carries the last eight bits whole, since 8 * 7 +
    // 8 = 64. Its high bit is data, not a continuation mark.
    while (v >= 0x80 && written < 8) {
        out.push_back(static_cast<std::uint8_t>((v & 0x7F) | 0x80));
        v >>= 7;
        ++written;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

void kiwi_write_varint64(KiwiBytes& out, std::int64_t v) { kiwi_write_varuint64(out, kiwi_zigzag64(v)); }

void kiwi_write_float(KiwiBytes& out, float v) {
    const auto f = std::bit_cast<std::uint32_t>(v);
    // A zero exponent covers 0, -0 and subnormals; all shrink to one zero byte and read back as 0.
    if ((f & 0x7F800000u) == 0) {
        out.push_back(0);
        return;
    }
    // The rotation puts the exponent in the first byte, which is therefore nonzero and can't be
    // taken for the short zero: 1.0 becomes 7F 00 00 00.
    const std::uint32_t b = std::rotl(f, 9);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(b >> (8 * i)));
}

// Zero bytes inside the text are dropped, because the first one would end the string for the
// reader.
void kiwi_write_string(KiwiBytes& out, std::string_view s) {
    for (char c : s)
        if (c != '\0') out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(0);
}

std::expected<std::uint32_t, std::string> KiwiCursor::varuint() {
    std::uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (pos >= data.size()) return std::unexpected(std::string(kKiwiEndOfData));
        const std::uint8_t b = data[pos++];
        v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if (shift == 28) {
            // The fifth byte ends the number: only its low four bits fit.
            break;
        }
        if ((b & 0x80) == 0) break;
    }
    return v;
}

std::expected<std::int32_t, std::string> KiwiCursor::varint() {
    auto n = varuint();
    if (!n) return std::unexpected(std::move(n.error()));
    return kiwi_unzigzag32(*n);
}

std::expected<std::uint64_t, std::string> KiwiCursor::varuint64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 9; ++i) {
        if (pos >= data.size()) return std::unexpected(std::string(kKiwiEndOfData));
        const std::uint8_t b = data[pos++];
        if (i == 8) {
            v |= static_cast<std::uint64_t>(b) << 56;
            break;
        }
        v |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) break;
    }
    return v;
}

std::expected<std::int64_t, std::string> KiwiCursor::varint64() {
    auto n = varuint64();
    if (!n) return std::unexpected(std::move(n.error()));
    return kiwi_unzigzag64(*n);
}

std::expected<float, std::string> KiwiCursor::float32() {
    if (pos >= data.size()) return std::unexpected(std::string(kKiwiEndOfData));
    // This test comes before the length check, as a zero float may be the last single byte of the
    // data.
    if (data[pos] == 0) {
        ++pos;
        return 0.0f;
    }
    if (remaining() < 4) return std::unexpected(std::string(kKiwiEndOfData));
    std::uint32_t b = 0;
    for (int i = 0; i < 4; ++i) b |= static_cast<std::uint32_t>(data[pos + std::size_t(i)]) << (8 * i);
    pos += 4;
    return std::bit_cast<float>(std::rotr(b, 9));
}

std::expected<std::string, std::string> KiwiCursor::string() {
    const auto* start = data.data() + pos;
    const auto* nul = pos < data.size() ? static_cast<const std::uint8_t*>(std::memchr(start, 0, remaining())) : nullptr;
    // Without a terminator pos stays at the string's start.
    if (!nul) return std::unexpected(std::string("unterminated string"));
    const std::string_view raw(reinterpret_cast<const char*>(start), std::size_t(nul - start));
    pos += raw.size() + 1;
    // Valid text is copied as it is; otherwise it is decoded and encoded again, one code point at
    // a time, so that the result is well-formed.
    if (utf8_valid(raw)) return std::string(raw);
    std::string fixed;
    fixed.reserve(raw.size() + 8);
    for (std::size_t i = 0; i < raw.size();) {
        char32_t c = 0;
        i += utf8_decode_at(raw, i, c);
        utf8_append(fixed, c);
    }
    return fixed;
}

}  // namespace zelto
