/*
 * Builds WebSocket frames and close payloads as bytes in memory and sends nothing. ws_frame lets
 * ws_frame_head write an unmasked header into a ten-byte buffer, then adds the mask bit, the key
 * and the payload itself.
 */
#include "zelto/testkit/ws_frames.hpp"

#include <random>

namespace zelto::testkit {

std::size_t ws_frame_head(WsOpcode op, std::uint64_t length, bool fin, std::span<std::uint8_t, 10> out) {
    out[0] = static_cast<std::uint8_t>((fin ? 0x80U : 0U) | static_cast<unsigned>(op));
    if (length < 126) {
        out[1] = static_cast<std::uint8_t>(length);
        return 2;
    }
    // The length goes out high byte first: 300 is 0x012C, so the header ends in 126, 0x01, 0x2C.
    if (length <= 0xFFFF) {
        out[1] = 126;
        out[2] = static_cast<std::uint8_t>(length >> 8);
        out[3] = static_cast<std::uint8_t>(length);
        return 4;
    }
    out[1] = 127;
    for (int i = 0; i < 8; ++i) out[2 + i] = static_cast<std::uint8_t>(length >> (56 - 8 * i));
    return 10;
}

std::vector<std::uint8_t> ws_frame(WsOpcode op, std::span<const std::uint8_t> payload, bool fin,
                                   std::optional<WsMask> mask) {
    std::array<std::uint8_t, 10> head{};
    const std::size_t head_size = ws_frame_head(op, payload.size(), fin, head);
    if (mask) head[1] |= 0x80;
    std::vector<std::uint8_t> out;
    // Ten header bytes at most plus a four-byte key, so the appends below never reallocate.
    out.reserve(payload.size() + 14);
    out.insert(out.end(), head.begin(), head.begin() + static_cast<std::ptrdiff_t>(head_size));
    if (!mask) {
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    }
    out.insert(out.end(), mask->begin(), mask->end());
    for (std::size_t i = 0; i < payload.size(); ++i) out.push_back(payload[i] ^ (*mask)[i % 4]);
    return out;
}

std::vector<std::uint8_t> ws_close_payload(std::uint16_t code, std::string_view reason) {
    std::size_t cut = reason.size();
    if (cut > 123) {
        // reason[cut] is the first byte dropped. While it is a UTF-8 continuation byte the cut
        // would split a character: with a three-byte character at 122 to 124, cut goes from 123 to
        // 122.
        cut = 123;
        while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0U) == 0x80U) --cut;
    }
    // Filled byte by byte: GCC 12 at -O3 takes an insert after a two-byte list for an overflow.
    std::vector<std::uint8_t> out;
    out.reserve(2 + cut);
    out.push_back(static_cast<std::uint8_t>(code >> 8));
    out.push_back(static_cast<std::uint8_t>(code & 0xFFU));
    for (const char c : reason.substr(0, cut)) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

WsMask ws_new_mask() {
    // One generator per thread, so concurrent callers need no lock.
    thread_local std::mt19937 rng{std::random_device{}()};
    WsMask m{};
    for (auto& b : m) b = static_cast<std::uint8_t>(rng());
    return m;
}

}  // namespace zelto::testkit
