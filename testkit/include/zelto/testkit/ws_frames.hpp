#pragma once
// WebSocket frames as raw bytes, for tests and benchmarks that speak to a server byte for byte (hostile
// peers among them): unmasked as a server sends them, masked as a client must.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zelto::testkit {

enum class WsOpcode : std::uint8_t { continuation = 0, text = 1, binary = 2, close = 8, ping = 9, pong = 10 };

using WsMask = std::array<std::uint8_t, 4>;

// The head of an unmasked frame of `length` bytes, into `out`; the bytes it took.
std::size_t ws_frame_head(WsOpcode op, std::uint64_t length, bool fin, std::span<std::uint8_t, 10> out);
// One frame with 7-, 16- or 64-bit length; masked when a mask is given.
std::vector<std::uint8_t> ws_frame(WsOpcode op, std::span<const std::uint8_t> payload, bool fin = true,
                                   std::optional<WsMask> mask = std::nullopt);
// The code and the reason, cut to the 123 bytes a control frame leaves it before a character that
// would straddle the cut.
std::vector<std::uint8_t> ws_close_payload(std::uint16_t code, std::string_view reason);
// A fresh mask, as a client needs for every frame it sends.
WsMask ws_new_mask();

}  // namespace zelto::testkit
