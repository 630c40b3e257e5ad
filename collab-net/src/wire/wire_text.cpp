#include "zelto/collab_net/wire/wire_text.hpp"

#include "zelto/base/utf8.hpp"

namespace zelto {

namespace {

constexpr bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::string wire_text_strip_controls(std::string_view text, std::size_t max_chars) {
    std::string out;
    std::size_t kept = 0;
    std::size_t i = 0;
    while (kept < max_chars && i < text.size()) {
        char32_t c = 0;
        const std::size_t n = utf8_decode_at(text, i, c);
        if (!is_control(c)) {
            utf8_append(out, c);
            ++kept;
        }
        i += n == 0 ? 1 : n;
    }
    return out;
}

std::string wire_hex_lower(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::string wire_peer_text(std::string_view text) { return wire_text_strip_controls(text, kWirePeerTextMax); }

}  // namespace zelto
