#pragma once
// WebSocket frames as bytes: building them (unmasked from the server, masked from a client), the
// close payload, and the accept key of the upgrade answer.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/collab_net/hub/conn_outbox.hpp"

namespace zelto {

enum class WsOpcode : std::uint8_t { continuation = 0, text = 1, binary = 2, close = 8, ping = 9, pong = 10 };

using WsMask = std::array<std::uint8_t, 4>;

// The head of an unmasked frame of `length` bytes, into `out`; the bytes it took.
std::size_t ws_frame_head(WsOpcode op, std::uint64_t length, bool fin, std::span<std::uint8_t, 10> out);
// One frame with 7-, 16- or 64-bit length; masked when a mask is given.
std::vector<std::uint8_t> ws_frame(WsOpcode op, std::span<const std::uint8_t> payload, bool fin = true,
                                   std::optional<WsMask> mask = std::nullopt);
std::vector<std::uint8_t> ws_close_payload(std::uint16_t code, std::string_view reason);
// A mask from the system's random source, as a client needs for every frame it sends.
WsMask ws_new_mask();
// Sec-WebSocket-Accept for a client's Sec-WebSocket-Key.
std::string ws_accept_key(std::string_view client_key);

}  // namespace zelto
