/*
 * Builds outgoing WebSocket frames and the values that go with them. ws_frame gets the head from
 * ws_frame_head, adds the mask flag and the four mask bytes when a mask is given, then appends the
 * payload. ws_close_payload makes the body of a close frame, which still has to go through
 * ws_frame, and ws_accept_key computes the handshake reply to a client's key.
 */
#include "zelto/collab_net/transport/ws_frame.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "zelto/base/base64.hpp"

namespace zelto {

std::size_t ws_frame_head(WsOpcode op, std::uint64_t length, bool fin, std::span<std::uint8_t, 10> out) {
    out[0] = static_cast<std::uint8_t>((fin ? 0x80U : 0U) | static_cast<unsigned>(op));
    // The shortest length form that fits is used, most significant byte first: 300 gives 126,
    // 0x01, 0x2C and a 4-byte head, while 70000 gives 127 and eight bytes ending in 0x01, 0x11,
    // 0x70.
    if (length < 126) {
        out[1] = static_cast<std::uint8_t>(length);
        return 2;
    }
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
    // The length byte is at most 127, so its top bit is free for the mask flag.
    if (mask) head[1] |= 0x80;
    std::vector<std::uint8_t> out;
    // Room for the longest head, 10 bytes, and a 4-byte mask.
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
    const std::string cut = ws_close_reason(reason);
    // Filled byte by byte: GCC 12 at -O3 takes an insert after a two-byte list for an overflow.
    std::vector<std::uint8_t> out;
    out.reserve(2 + cut.size());
    out.push_back(static_cast<std::uint8_t>(code >> 8));
    out.push_back(static_cast<std::uint8_t>(code & 0xFFU));
    for (const char c : cut) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

WsMask ws_new_mask() {
    WsMask m{};
    // The random source failing leaves a zero mask: still a valid frame.
    (void)RAND_bytes(m.data(), static_cast<int>(m.size()));
    return m;
}

std::string ws_accept_key(std::string_view client_key) {
    std::string input(client_key);
    // The WebSocket standard fixes this text, so the client can compute the same reply and
    // compare.
    input += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int len = 0;
    EVP_Digest(input.data(), input.size(), digest.data(), &len, EVP_sha1(), nullptr);
    return base64_encode(std::span<const std::uint8_t>(digest.data(), len));
}

}  // namespace zelto
