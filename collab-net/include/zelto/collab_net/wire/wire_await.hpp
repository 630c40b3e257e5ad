#pragma once
// Waiting on a management connection for the one answer to a request: pings and Pong let the wait
// go on, everything else ends it with the answer or a failure of the kind it is.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zelto/collab/messages.hpp"
#include "zelto/collab_net/net_error.hpp"

namespace zelto {

// One message as the connection's WebSocket layer hands it over.
struct WsIncoming {
    enum class Kind : std::uint8_t { binary, text, ping, pong, frame, close };
    Kind kind = Kind::binary;
    std::vector<std::uint8_t> payload;
    std::optional<std::string> close_reason;  // a close frame's reason, when it carried a frame
};
// Blocks for the next message; fails with the WebSocket layer's error.
using WsReadNext = std::function<std::expected<WsIncoming, NetError>()>;

[[nodiscard]] std::expected<manage::ServerAnswer, NetError> wire_await_admin_answer(const WsReadNext& read,
                                                                                      std::uint64_t limit);
[[nodiscard]] std::expected<manage::LibraryAnswer, NetError> wire_await_library_answer(const WsReadNext& read,
                                                                                         std::uint64_t limit);
[[nodiscard]] std::expected<manage::PluginAnswer, NetError> wire_await_plugins_answer(const WsReadNext& read,
                                                                                        std::uint64_t limit);
// The first answers of the host and join-code openings.
[[nodiscard]] std::expected<manage::HostInfo, NetError> wire_await_hosting(const WsReadNext& read, std::uint64_t limit);
[[nodiscard]] std::expected<Resolved, NetError> wire_await_resolved(const WsReadNext& read, std::uint64_t limit);

}  // namespace zelto
