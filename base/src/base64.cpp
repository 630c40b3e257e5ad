/*
 * Converts between bytes and padded base64, accepting just one spelling of each byte string.
 * Decoding checks the whole text first, symbols, then padding, then the spare bits of the last
 * symbol, so the loop that builds the bytes needs no checks of its own. Errors come back as text,
 * with the offset where one symbol is to blame.
 */
#include "zelto/base/base64.hpp"

#include <array>

#include <fmt/format.h>

namespace zelto {

namespace {

// Can't clash with a real entry, as symbol values end at 63.
constexpr std::uint8_t kBad = 0xff;

constexpr std::array<std::uint8_t, 256> make_table() {
    std::array<std::uint8_t, 256> t{};
    t.fill(kBad);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) t[static_cast<unsigned char>(alphabet[i])] = std::uint8_t(i);
    return t;
}
constexpr auto kTable = make_table();

std::string invalid_symbol(std::size_t offset, std::uint8_t b) {
    return fmt::format("Invalid symbol {}, offset {}.", b, offset);
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> base64_decode(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    std::size_t pad = n;  // offset of the first '='
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] == '=') {
            pad = i;
            break;
        }
        if (kTable[s[i]] == kBad) return std::unexpected(invalid_symbol(i, s[i]));
    }
    if (pad < n) {
        // Padding may only fill the last two places of the final quad, and nothing may follow it.
        if (pad % 4 < 2) return std::unexpected(invalid_symbol(pad, '='));
        // Any fault after the first '=' is reported at that first '='. In "QQ===" the character at
        // 4 starts a new quad, so the error names offset 2.
        for (std::size_t j = pad + 1; j < n; ++j)
            if (s[j] != '=' || j % 4 < 2) return std::unexpected(invalid_symbol(pad, '='));
        // Symbols and padding must fill whole quads: "QQ=" gives 2 + 1 = 3 and is refused.
        if ((pad % 4 + (n - pad)) % 4 != 0) return std::unexpected(std::string("Invalid padding"));
    } else {
        // One symbol left over holds six bits, too few for a byte, so no padding could complete
        // it.
        if (n % 4 == 1) return std::unexpected(fmt::format("Invalid input length: {}", n));
        if (n % 4 != 0) return std::unexpected(std::string("Invalid padding"));
    }
    const std::size_t symbols = pad;
    const std::size_t tail = symbols % 4;  // 0, 2 or 3 by now
    if (tail != 0) {
        // The bits that the last symbol carries beyond the final byte must be zero.
        const std::uint8_t last = s[symbols - 1];
        // Two symbols carry 12 bits for one byte, leaving 4 spare; three carry 18 for two bytes,
        // leaving 2. "QQ==" passes (Q is 16, low four bits zero), while "QR==" fails because R is
        // 17.
        const std::uint8_t spare = tail == 2 ? 0x0f : 0x03;
        if (kTable[last] & spare)
            return std::unexpected(fmt::format("Invalid last symbol {}, offset {}.", last, symbols - 1));
    }
    std::vector<std::uint8_t> out;
    // The extra 2 covers the most bytes a tail can add.
    out.reserve(symbols / 4 * 3 + 2);
    std::size_t i = 0;
    for (; i + 4 <= symbols; i += 4) {
        const std::uint32_t v = (std::uint32_t(kTable[s[i]]) << 18) | (std::uint32_t(kTable[s[i + 1]]) << 12) |
                                (std::uint32_t(kTable[s[i + 2]]) << 6) | kTable[s[i + 3]];
        out.push_back(std::uint8_t(v >> 16));
        out.push_back(std::uint8_t(v >> 8));
        out.push_back(std::uint8_t(v));
    }
    if (tail >= 2) {
        std::uint32_t v = (std::uint32_t(kTable[s[i]]) << 18) | (std::uint32_t(kTable[s[i + 1]]) << 12);
        if (tail == 3) v |= std::uint32_t(kTable[s[i + 2]]) << 6;
        out.push_back(std::uint8_t(v >> 16));
        if (tail == 3) out.push_back(std::uint8_t(v >> 8));
    }
    return out;
}


std::string base64_encode(std::span<const std::uint8_t> bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Exact size: each group of three bytes, even a partial one, becomes four characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) out.push_back(kAlphabet[(v >> shift) & 63]);
    }
    // One byte left gives two symbols and "==", two give three and "=". For 0x41, v is 0x410000
    // and both symbols are 16, so the result is "QQ==".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

}  // namespace zelto
