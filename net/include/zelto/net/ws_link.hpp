#pragma once
// A client connection that a reader and a writer use at once. The link's own thread runs the
// connection's io_context and reads there, message after message, each handed on as it comes; another
// thread's writes and close are posted to that thread and waited for.
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "zelto/net/ws_client.hpp"

namespace zelto::net {

// How long a read waits: until a fixed time, whatever comes meanwhile (pings do not put it off), or
// else until the socket has given no bytes for `silence`.
struct WsReadWait {
    std::optional<std::chrono::steady_clock::time_point> until;
    std::chrono::milliseconds silence{NetLimits::hub_profile().session_read_timeout};
};

class WsLink {
public:
    // A message, on the link's thread, with how the reads from now on wait (to be changed or left):
    // false ends the reading.
    using Take = std::function<bool(WsClientMessage&, WsReadWait& next)>;
    // The reading's end, on the link's thread, once: why the connection ended, or none when `take`
    // ended it.
    using Ended = std::function<void(std::optional<WsClientError>)>;

    // Takes `client` over and starts the link's thread, named `name`, reading with `wait` until `take`
    // or the connection ends it; the system's text when no thread could be made.
    [[nodiscard]] static std::expected<WsLink, std::string> start(WsClient client, const std::string& name,
                                                                  WsReadWait wait, Take take, Ended ended);
    WsLink(WsLink&&) noexcept;
    WsLink& operator=(WsLink&&) noexcept;
    // Cuts the connection and joins the thread.
    ~WsLink();

    // From another thread: one message written within `timeout`, else the connection cut.
    [[nodiscard]] std::expected<void, WsClientError> write(std::span<const std::uint8_t> bytes,
                                                           std::chrono::milliseconds timeout);
    // From another thread: a close frame with `code` and no reason, the peer's own awaited for at most
    // `linger`; then the connection is cut.
    void close(std::uint16_t code, std::chrono::milliseconds linger);
    // From another thread: the socket shut, so the reading and every write end.
    void cut();

private:
    struct Impl;
    explicit WsLink(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelto::net
