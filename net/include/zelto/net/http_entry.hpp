#pragma once
// A served connection's first request, after the TLS handshake when there is one: a WebSocket upgrade,
// handed on with its transport, or a plain page answered and the connection ended.
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "zelto/net/ws_socket.hpp"

namespace boost::asio::ssl {
class context;
}

namespace zelto::net {

// One connection's way in, made for it alone, so it may hold what the connection was given at its start.
class HttpEntry {
public:
    virtual ~HttpEntry() = default;
    // What a request that isn't an upgrade is answered.
    virtual std::shared_ptr<HttpPage> page(const HttpRequest& req) = 0;
    // The upgrade request with its transport, the upgrade not yet answered; `peer` none when the socket
    // could no longer say whom it is connected to.
    virtual void upgrade(std::unique_ptr<WsSocket> socket, std::optional<boost::asio::ip::tcp::endpoint> peer,
                         const HttpRequest& req) = 0;
};

// The listener's limits: none of them has a default here.
struct HttpEntrySetup {
    // An upgrade request has no body: its head is all it may hold.
    std::uint64_t head_max = 0;
    // For the TLS handshake and the request together.
    std::chrono::steady_clock::duration timeout{};
    WsPieces pieces;
};

// The handshake when `tls` is given, then the request read and handed to `entry`. `tls` outlives the connection.
void http_entry_start(std::unique_ptr<HttpEntry> entry, boost::asio::ip::tcp::socket socket, boost::asio::ssl::context* tls,
                      const HttpEntrySetup& setup);

}  // namespace zelto::net
