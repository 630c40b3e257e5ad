#pragma once
// A client connection's insides, shared by the blocking client and the link that takes one over.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <functional>
#include <memory>
#include <optional>

#include "zelto/net/ws_client.hpp"
#include "zelto/net/ws_socket.hpp"

namespace zelto::net {

// A failed read's or write's kind: the peer's close, the limit, the deadline, or the connection's own.
WsClientError ws_stream_failure(const boost::beast::error_code& ec, const WsSocket& ws);

struct WsClient::State {
    boost::asio::io_context io{1};
    // Ends an operation that outlasts its deadline by closing the socket under it: the WebSocket
    // stream's closing steps read the socket itself, where the TCP stream's own deadline doesn't reach.
    boost::asio::steady_timer guard{io};
    std::function<void()> cut;
    bool timed_out = false;
    std::optional<boost::asio::ssl::context> tls;
    std::unique_ptr<WsSocket> ws;
    boost::beast::flat_buffer in;
    bool closed = false;
    std::chrono::milliseconds peer_close_wait{500};

    void arm(std::chrono::steady_clock::duration limit) {
        guard.expires_after(limit);
        guard.async_wait([this](boost::beast::error_code ec) {
            if (ec) return;
            timed_out = true;
            if (cut) cut();
        });
    }

    // Runs what `start` began to its end, or until `limit` passes.
    template <class Start>
    boost::beast::error_code run(std::chrono::steady_clock::duration limit, Start start) {
        boost::beast::error_code out;
        timed_out = false;
        arm(limit);
        start([this, &out](boost::beast::error_code ec, auto&&...) {
            out = ec;
            guard.cancel();
        });
        io.restart();
        io.run();
        if (out && timed_out) out = boost::beast::error::timeout;
        return out;
    }
};

}  // namespace zelto::net
