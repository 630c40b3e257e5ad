/*
 * Makes bytes and peer-sent text fit for one line of a message. Both branches of wire_peer_reason
 * end in wire_peer_text, so a reason is stripped of controls and held to kWirePeerTextMax whatever
 * its shape.
 */
#include "zelto/collab_net/wire/wire_text.hpp"

#include <algorithm>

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

// Text with a line break inside becomes detail under kPeerOwnProblem; breaks only at the ends are
// trimmed first and don't count.
PeerReason wire_peer_reason(std::string_view text) {
    const std::string_view body = utf8_trim_white_space(text);
    if (body.find_first_of("\r\n") == std::string_view::npos) return PeerReason{wire_peer_text(text), {}};
    // Each line's own spacing (a report indents its follow-up lines) gives way to one separator.
    std::string one_line;
    std::size_t at = 0;
    // "a\r\n  b" gives "a", an empty piece between \r and \n that is skipped, then "b": "a / b".
    while (at <= body.size()) {
        const std::size_t end = std::min(body.find_first_of("\r\n", at), body.size());
        const std::string_view line = utf8_trim_white_space(body.substr(at, end - at));
        if (!line.empty()) {
            if (!one_line.empty()) one_line += " / ";
            one_line += line;
        }
        at = end + 1;
    }
    return PeerReason{std::string(kPeerOwnProblem), wire_peer_text(one_line)};
}

}  // namespace zelto
