#pragma once
// A client connection that a reader and writers use at once. The link's own thread runs the
// connection's io_context and reads there, message after message, each handed on as it comes (or, paced,
// each once the taker has asked for it, so a taker on another thread holds one message at a time). Writes
// and the close are queued from any thread and go out in turn on the link's thread, one at a time:
// the link owns what it writes, so no caller waits on it and none of a caller's memory is read later.
// A link of a client opened on the caller's context (WsClient::open_on) runs there instead, with no
// thread of its own, and dropping it waits for nothing.
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelto/net/ws_client.hpp"

namespace zelto::net {

// How long a read waits: until a fixed time, whatever comes meanwhile (pings do not put it off), or
// else until the socket has given no bytes for `silence`.
struct WsReadWait {
    std::optional<std::chrono::steady_clock::time_point> until;
    std::chrono::milliseconds silence{NetLimits::hub_profile().session_read_timeout};
};

// Free: the next read starts as soon as `take` returns. Paced: it waits for `read_more()`.
enum class WsReads : std::uint8_t { free, paced };

class WsLink {
public:
    // A message, on the link's thread, with how the reads from now on wait (to be changed or left):
    // false ends the reading.
    using Take = std::function<bool(WsClientMessage&, WsReadWait& next)>;
    // The reading's end, on the link's thread, once: why the connection ended (a failed write's
    // failure before the read's own), or none when `take` ended it.
    using Ended = std::function<void(std::optional<WsClientError>)>;
    // A queued write's end, on the link's thread: none when it went out.
    using Sent = std::function<void(std::optional<WsClientError>)>;

    // Takes `client` over and starts the link's thread, named `name`, reading with `wait` until `take`
    // or the connection ends it; at most `queued_max` bytes wait to be written. The system's text when
    // no thread could be made.
    [[nodiscard]] static std::expected<WsLink, std::string> start(
        WsClient client, const std::string& name, WsReadWait wait, Take take, Ended ended,
        std::uint64_t queued_max = NetLimits::hub_profile().queued_budget_per_connection,
        WsReads reads = WsReads::free);
    WsLink(WsLink&&) noexcept;
    WsLink& operator=(WsLink&&) noexcept;
    // Lets a close asked for finish within its linger, else cuts the connection; joins the thread.
    ~WsLink();

    // From any thread: `bytes` queued behind what is queued already and written within `timeout` of
    // its start; a write that fails or outlasts it cuts the connection. False, nothing queued, once
    // the link is closing or ended, or when the queue would hold more than its bound.
    bool send(std::vector<std::uint8_t> bytes, std::chrono::milliseconds timeout, Sent sent = {});
    // From any thread: after what is queued, a close frame with `code` and no reason; the peer's own
    // is awaited, and the connection cut at `linger` from now whatever is left. Later sends are refused.
    void close(std::uint16_t code, std::chrono::milliseconds linger);
    // From any thread: the socket shut, so the reading and every write end.
    void cut();
    // From any thread, on a paced link: the next read, waiting as `wait` says when given. No read waits
    // meanwhile, so no read deadline runs; a cut or a failed write ends the reading all the same.
    void read_more(std::optional<WsReadWait> wait = std::nullopt);
    // From any thread: the link's thread has run out (its reading ended and nothing is left to write),
    // so dropping the link waits for nothing.
    bool finished() const;

private:
    struct Impl;
    explicit WsLink(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

}  // namespace zelto::net
