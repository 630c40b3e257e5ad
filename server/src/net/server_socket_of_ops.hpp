/*
 * Sets up the server side of a WebSocket and moves messages over it for whichever stream type
 * fills the template. The accept installs the limits and flood hooks first, then a read gathers
 * one message through repeated partial reads that share the gate and the byte count with those
 * hooks.
 */
#pragma once
// The operations of SrvSocketOf, for the units that instantiate them.
#include <boost/beast/websocket.hpp>

#include "server_socket_of.hpp"

namespace zelto::server {

template <class Next>
void SrvSocketOf<Next>::accept(const boost::beast::http::request<boost::beast::http::string_body>& req, bool lease_held,
                               Closed done) {
    namespace websocket = boost::beast::websocket;
    // Thirty seconds for the handshake, 120 of silence before the connection is dropped; the last
    // flag has Beast ping a quiet peer beforehand.
    ws_.set_option(websocket::stream_base::timeout{std::chrono::seconds(30), std::chrono::seconds(120), true});
    if (lease_held)
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
            res.set(std::string(kLeaseHeader), std::string(kLeaseHeld));
        }));
    ws_.read_message_max(kMaxHelloBytes);
    ws_.control_callback([this](websocket::frame_type kind, boost::beast::string_view) {
        boost::beast::get_lowest_layer(ws_).rate_policy().progress();
        // A close frame skips the gate, since it ends the connection anyway.
        if (kind != websocket::frame_type::close) (void)gate_open();
    });
    boost::beast::get_lowest_layer(ws_).rate_policy().watch(kMaxUnreadBytes, [this] { flooded(); });
    ws_.binary(true);
    ws_.async_accept(req, std::move(done));
}

// A message piece by piece, so the pieces of a message sent in tiny fragments can be counted.
template <class Next>
void SrvSocketOf<Next>::read(boost::beast::flat_buffer& into, Done done) {
    read_piece(into, 0, std::move(done));
}

template <class Next>
void SrvSocketOf<Next>::read_piece(boost::beast::flat_buffer& into, std::size_t so_far, Done done) {
    // `into` is held by reference across all the pieces, so the caller keeps it alive until `done`
    // runs.
    ws_.async_read_some(into, kReadPieceBytes,
                        [this, &into, so_far, done = std::move(done)](boost::beast::error_code ec, std::size_t n) mutable {
                            so_far += n;
                            boost::beast::get_lowest_layer(ws_).rate_policy().progress();
                            // Pieces of 4096 and 10 bytes, the second ending the message, give
                            // `done` 4106.
                            if (ec || ws_.is_message_done()) return done(ec, so_far);
                            // Only small unfinished pieces ask the gate, so a large message in big
                            // pieces isn't counted against its sender.
                            if (n < kSmallPieceBytes && !gate_open())
                                return done(boost::asio::error::connection_aborted, so_far);
                            read_piece(into, so_far, std::move(done));
                        });
}

template <class Next>
void SrvSocketOf<Next>::write(boost::asio::const_buffer bytes, Done done) {
    ws_.async_write(bytes, std::move(done));
}

template <class Next>
void SrvSocketOf<Next>::close(std::uint16_t code, const std::string& reason, Closed done) {
    namespace websocket = boost::beast::websocket;
    ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason), std::move(done));
}

}  // namespace zelto::server
