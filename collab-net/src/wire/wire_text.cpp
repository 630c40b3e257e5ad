#include "zelto/collab_net/wire/wire_text.hpp"

#include "zelto/base/utf8.hpp"

namespace zelto {

std::string wire_text_strip_controls(std::string_view text, std::size_t max_chars) {
    return utf8_strip_controls(text, max_chars);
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
