#pragma once
// The operations of WsSocketOf, for the units that instantiate them.
#include <boost/asio/write.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket.hpp>

#include "ws_socket_of.hpp"

namespace zelto::net {

// Pings and pongs go through the gate; the close frame ends the read by itself.
template <class Next>
void WsSocketOf<Next>::watch_frames() {
    namespace websocket = boost::beast::websocket;
    ws_.control_callback([this](websocket::frame_type kind, boost::beast::string_view) {
        progressed();
        if (kind != websocket::frame_type::close) {
            (void)gate_open();
            return;
        }
        peer_closed_ = true;
        if (peer_close_seen_) peer_close_seen_();
    });
}

template <class Next>
void WsSocketOf<Next>::accept(const HttpRequest& req, const WsAcceptSetup& setup, Closed done) {
    namespace websocket = boost::beast::websocket;
    const auto idle = setup.idle_timeout.count() == 0 ? websocket::stream_base::none()
                                                      : std::chrono::steady_clock::duration(setup.idle_timeout);
    ws_.set_option(websocket::stream_base::timeout{setup.handshake_timeout, idle, setup.idle_timeout.count() != 0});
    if (setup.whole_frames) ws_.auto_fragment(false);
    if (!setup.answer_fields.empty())
        ws_.set_option(websocket::stream_base::decorator([fields = setup.answer_fields](websocket::response_type& res) {
            for (const auto& [name, value] : fields) res.set(name, value);
        }));
    ws_.read_message_max(setup.message_max);
    watch_frames();
    if (setup.unread_max > 0) boost::beast::get_lowest_layer(ws_).rate_policy().watch(setup.unread_max, [this] { flooded(); });
    ws_.binary(true);
    ws_.async_accept(req, std::move(done));
}

template <class Next>
void WsSocketOf<Next>::handshake(const std::string& host, const std::string& target, Closed done) {
    namespace websocket = boost::beast::websocket;
    // The caller bounds each step: the stream's own timer would only stand beside its deadline.
    ws_.set_option(websocket::stream_base::timeout{websocket::stream_base::none(), websocket::stream_base::none(), false});
    // The standard upgrade, nothing added.
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& req) { req.erase(boost::beast::http::field::user_agent); }));
    watch_frames();
    ws_.binary(true);
    // A client masks what it sends through this buffer, one frame per fill: at the default 4 KiB a
    // large upload went out as thousands of frames.
    ws_.write_buffer_bytes(std::size_t{1} << 20);
    ws_.async_handshake(answer_, host, target, std::move(done));
}

// A message piece by piece, so the pieces of a message sent in tiny fragments can be counted.
template <class Next>
void WsSocketOf<Next>::read(boost::beast::flat_buffer& into, Done done) {
    read_piece(into, 0, std::move(done));
}

template <class Next>
void WsSocketOf<Next>::read_piece(boost::beast::flat_buffer& into, std::size_t so_far, Done done) {
    // With a read limit a piece takes at most one byte past it, so the bytes held stay within it.
    std::size_t piece = pieces_.piece_bytes;
    if (read_limit_ != 0) {
        const std::uint64_t room = read_limit_ >= so_far ? read_limit_ - so_far + 1 : 1;
        if (piece == 0 || room < piece) piece = static_cast<std::size_t>(room);
    }
    ws_.async_read_some(into, piece,
                        [this, &into, so_far, done = std::move(done)](boost::beast::error_code ec, std::size_t n) mutable {
                            so_far += n;
                            progressed();
                            if (!ec && piece_watch_ && !piece_watch_(n))
                                return done(boost::asio::error::no_buffer_space, so_far);
                            if (!ec && read_limit_ != 0 && so_far > read_limit_)
                                return done(boost::asio::error::message_size, so_far);
                            if (ec || ws_.is_message_done()) return done(ec, so_far);
                            if (n < pieces_.small_bytes && !gate_open())
                                return done(boost::asio::error::connection_aborted, so_far);
                            read_piece(into, so_far, std::move(done));
                        });
}

template <class Next>
void WsSocketOf<Next>::write(boost::asio::const_buffer bytes, Done done) {
    ws_.async_write(bytes, std::move(done));
}

template <class Next>
void WsSocketOf<Next>::write_raw(boost::asio::const_buffer bytes, Done done) {
    boost::asio::async_write(ws_.next_layer(), bytes, std::move(done));
}

template <class Next>
void WsSocketOf<Next>::close(std::uint16_t code, const std::string& reason, Closed done) {
    namespace websocket = boost::beast::websocket;
    ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason), std::move(done));
}

}  // namespace zelto::net
