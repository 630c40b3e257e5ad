#pragma once
// The management client: one blocking WebSocket connection to a server's address for request and
// answer exchanges, over TCP or TLS (the network library's client in the collaboration's terms): the upgrade for the address's path (no extra header, no sub-protocol), whole
// messages read with a size limit while pings are answered, and sends, each within its time-out.
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/net/net_limits.hpp"
#include "zelto/collab_net/tls/tls_roots.hpp"
#include "zelto/collab_net/wire/wire_await.hpp"
#include "zelto/net/ws_client.hpp"

namespace zelto {

// Why a connection couldn't be opened; `upgrading` when the server was reached and didn't take the upgrade,
// `answered` the status line of a server that answered without switching, `status` its code and `body`
// the start of its page.
struct WsOpenFailure {
    NetError error;
    bool upgrading = false;
    std::string answered = {};
    unsigned status = 0;
    std::string body = {};
};

// The connection `ManageClient::open` makes, before any message: the network library's client, upgraded for
// `server.path`, whose messages may be as large as `limits.server_message_max`.
[[nodiscard]] std::expected<net::WsClient, WsOpenFailure> ws_open(const ServerAddress& server,
                                                                  std::chrono::milliseconds connect_timeout,
                                                                  const net::NetLimits& limits, const TlsConfig* tls);
// The same opening on a strand of `io`, no step waiting there (WsClient::open_on); `done` runs once, on
// that strand, or here when the set-up fails. None returned then; else the opening, to cancel.
using WsOpenDone = std::function<void(std::expected<net::WsClient, WsOpenFailure>)>;
std::shared_ptr<net::WsOpening> ws_open_on(boost::asio::io_context& io, const ServerAddress& server,
                                           std::chrono::milliseconds connect_timeout, const net::NetLimits& limits,
                                           const TlsConfig* tls, WsOpenDone done);

class ManageClient {
public:
    // Connects to `server` within `connect_timeout` (TLS for a wss address, with `tls` or, when none, the
    // process's configuration) and upgrades; the failure is of kind local for this side's set-up, answer
    // when the server answered something other than the upgrade, else connection.
    [[nodiscard]] static std::expected<ManageClient, WsOpenFailure> open(const ServerAddress& server,
                                                                     std::chrono::milliseconds connect_timeout,
                                                                     const net::NetLimits& limits, const TlsConfig* tls = nullptr);

    // The next message, or the server's close with its reason; pings are answered on the way. Failures are
    // the connection's.
    [[nodiscard]] std::expected<WsIncoming, NetError> read_next();
    [[nodiscard]] std::expected<void, NetError> send_binary(std::span<const std::uint8_t> payload);
    // A close frame without code or reason, once per connection; the server's own close is awaited for
    // at most `linger`, then the socket is dropped.
    void close(std::chrono::milliseconds linger);
    // Bytes written as they are, past the WebSocket framing: for peers that try a server with hostile
    // frames (`writer().write(bytes)`).
    class RawWriter {
    public:
        explicit RawWriter(ManageClient& c) : c_(c) {}
        [[nodiscard]] std::expected<void, NetError> write(std::span<const std::uint8_t> bytes);

    private:
        ManageClient& c_;
    };
    RawWriter writer() { return RawWriter(*this); }
    // How long each read from now on waits.
    void set_read_timeout(std::chrono::milliseconds t) { read_timeout_ = t; }
    int socket() const { return ws_.native_handle(); }

private:
    ManageClient(net::WsClient ws, const net::NetLimits& limits);

    net::WsClient ws_;
    std::chrono::milliseconds read_timeout_;
    std::chrono::milliseconds write_timeout_;
};

}  // namespace zelto
