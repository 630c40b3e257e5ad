#pragma once
// A client of a WebSocket server over plain TCP or TLS. Calls block: each runs the connection's own
// io_context until its asynchronous operation ends or the call's deadline passes, and a deadline that
// passes ends the connection. Or opened without blocking on a context the caller runs (`open_on`), for a
// link that runs there too.
#include <openssl/types.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/net/net_limits.hpp"
#include "zelto/net/ws_peer_close.hpp"

namespace boost::asio {
class io_context;
}

namespace zelto::net {

struct WsClientError {
    enum class Kind {
        local,       // this side's set-up failed
        resolve,     // the host's name isn't found
        connect,     // no address of the host answered
        tls,         // no secure connection: `verify` holds the certificate check's result
        declined,    // the server answered the upgrade without switching: `text` is its status line
        accept_key,  // the server's Sec-WebSocket-Accept doesn't match
        closed,      // the peer's close frame (`close`)
        timed_out,
        too_large,   // a message over the limit
        io,          // the connection failed or ended
    };
    Kind kind = Kind::io;
    std::string text;
    long verify = 0;
    WsPeerClose close;
    // A TLS handshake the peer ended or let time out, rather than one it answered wrongly.
    bool cut_short = false;
    // A declined upgrade's status code and the start of its body (a proxy's page, say).
    unsigned status = 0;
    std::string body = {};
};

// One address a host's name stands for: an address as text, and its port.
struct WsHostAddress {
    std::string address;
    std::uint16_t port = 0;
};
// A host's addresses for a port, or why there are none.
using WsNameLookup =
    std::function<std::expected<std::vector<WsHostAddress>, std::string>(const std::string& host, const std::string& port)>;

struct WsClientSetup {
    std::string host;  // a name or an address, without brackets
    std::string port;
    // The system's lookup when none is given. It runs on a thread of its own (none for a host that is an
    // address and no lookup given), so that the connect deadline, which covers the lookup and the connect
    // together, or a cancel cuts a slow one short.
    WsNameLookup lookup;
    std::string host_field;  // the upgrade's Host field
    std::string target;      // path and query
    // TLS when given; `tls_prepare` sets the connection up before its handshake (names to check, the
    // server name sent) and false refuses it.
    SSL_CTX* tls = nullptr;
    std::function<bool(SSL*)> tls_prepare;
    std::chrono::milliseconds connect_timeout{NetLimits::hub_profile().connect_timeout};
    // The TLS handshake and the upgrade together.
    std::chrono::milliseconds handshake_timeout{NetLimits::hub_profile().handshake_read_timeout};
    std::uint64_t message_max = std::uint64_t{1} << 20;
    // After the server's close frame is answered, how long a read waits for the server to end the
    // connection: one that does ends it within a round trip, and one that never does mustn't hold a read
    // for its whole time-out.
    std::chrono::milliseconds peer_close_wait{500};
};

struct WsClientMessage {
    bool binary = true;
    std::vector<std::uint8_t> payload;
};

class WsClient;

// An opening under way (WsClient::open_on).
class WsOpening {
public:
    virtual ~WsOpening() = default;
    // From any thread: the step under way is cut, and the opening ends soon as failed (unless it has
    // ended already).
    virtual void cancel() = 0;
};
// An opening's end, once, on the connection's strand.
using WsOpened = std::function<void(std::expected<WsClient, WsClientError>)>;

class WsClient {
public:
    [[nodiscard]] static std::expected<WsClient, WsClientError> open(const WsClientSetup& setup);
    // The same steps on a new strand of `io`, each an asynchronous operation there, no thread waiting on
    // one (a name that isn't an address is looked up on a thread of its own: the system's lookup can't
    // be cut short). A handler there that throws shuts this connection alone. The client it gives is for
    // WsLink::start only, whose link then runs on that strand with no thread of its own; its blocking
    // calls aren't to be used. The opening holds itself until it has ended.
    static std::shared_ptr<WsOpening> open_on(boost::asio::io_context& io, WsClientSetup setup, WsOpened done);
    WsClient(WsClient&&) noexcept;
    WsClient& operator=(WsClient&&) noexcept;
    ~WsClient();

    // The next whole message; pings are answered on the way.
    [[nodiscard]] std::expected<WsClientMessage, WsClientError> read(std::chrono::milliseconds timeout);
    [[nodiscard]] std::expected<void, WsClientError> write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout);
    // Bytes as they are, past the framing: for peers that try a server with hostile frames.
    [[nodiscard]] std::expected<void, WsClientError> write_raw(std::span<const std::uint8_t> bytes,
                                                               std::chrono::milliseconds timeout);
    // A close frame with `code` (0: none) and no reason, the server's own awaited for at most `linger`;
    // then the socket is dropped. Once per connection.
    void close(std::chrono::milliseconds linger, std::uint16_t code = 0);
    int native_handle() const;
    // As WsSocket::keying_material.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> keying_material(std::string_view label, std::size_t size);

private:
    friend class WsLink;
    friend class WsOpenSteps;
    struct State;
    explicit WsClient(std::unique_ptr<State> s);
    std::unique_ptr<State> s_;
};

}  // namespace zelto::net
