#pragma once
// A client connection's insides, shared by the blocking client and the link that takes one over.
#include <boost/asio/any_io_executor.hpp>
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
    // A blocking client's own context, run by each call; none for a connection opened on a context the
    // caller runs (WsClient::open_on), whose operations and link all run on `exec`.
    State() : own(std::make_unique<boost::asio::io_context>(1)), exec(own->get_executor()) {}
    explicit State(boost::asio::any_io_executor on) : exec(std::move(on)) {}
    std::unique_ptr<boost::asio::io_context> own;
    boost::asio::any_io_executor exec;
    // Ends an operation that outlasts its deadline by closing the socket under it: the WebSocket
    // stream's closing steps read the socket itself, where the TCP stream's own deadline doesn't reach.
    boost::asio::steady_timer guard{exec};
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
        own->restart();
        own->run();
        if (out && timed_out) out = boost::beast::error::timeout;
        return out;
    }
};

}  // namespace zelto::net
