#pragma once
// A connection's first request over one stream type. Each type's reads and writes are instantiated in
// units of their own (http_entry_plain.cpp; http_entry_tls.cpp and http_entry_tls_write.cpp): all of
// them in one took over a minute.
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/basic_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <functional>
#include <memory>
#include <type_traits>

#include "tls_handshake.hpp"
#include "zelto/net/http_entry.hpp"

namespace zelto::net {

using HttpDone = std::function<void(boost::beast::error_code, std::size_t)>;
using HttpRequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;
void http_read(TcpStream& stream, boost::beast::flat_buffer& buf, HttpRequestParser& req, HttpDone done);
void http_read(TlsStream& stream, boost::beast::flat_buffer& buf, HttpRequestParser& req, HttpDone done);
// `page` stays alive until `done`.
void http_write(TcpStream& stream, const HttpPage& page, HttpDone done);
void http_write(TlsStream& stream, const HttpPage& page, HttpDone done);
void http_entry_start_tls(std::unique_ptr<HttpEntry> entry, boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls,
                          const HttpEntrySetup& setup);

template <class Stream>
class HttpEntryOf : public std::enable_shared_from_this<HttpEntryOf<Stream>> {
public:
    HttpEntryOf(std::unique_ptr<HttpEntry> entry, Stream stream, const HttpEntrySetup& setup)
        : entry_(std::move(entry)), stream_(std::move(stream)), pieces_(setup.pieces), buf_(setup.head_max) {
        lowest().expires_after(setup.timeout);
        // No first request it answers has a body, and one would be held past the head's bound.
        parser_.body_limit(0);
    }

    void start() {
        if constexpr (kTls) {
            tls_handshake(stream_, boost::asio::ssl::stream_base::server, [self = this->shared_from_this()](boost::beast::error_code ec) {
                if (!ec) self->read();
            });
        } else {
            read();
        }
    }

private:
    static constexpr bool kTls = !std::is_same_v<Stream, TcpStream>;

    TcpStream& lowest() { return boost::beast::get_lowest_layer(stream_); }

    void read() {
        http_read(stream_, buf_, parser_, boost::beast::bind_front_handler(&HttpEntryOf::on_read, this->shared_from_this()));
    }

    void on_read(boost::beast::error_code ec, std::size_t) {
        if (ec) return;
        if (boost::beast::websocket::is_upgrade(parser_.get())) return upgrade();
        auto res = entry_->page(parser_.get());
        http_write(stream_, *res, [self = this->shared_from_this(), res](boost::beast::error_code, std::size_t) {
            boost::beast::error_code ignored;
            self->lowest().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
        });
    }

    void upgrade() {
        boost::beast::error_code ec;
        std::optional<boost::asio::ip::tcp::endpoint> peer = lowest().socket().remote_endpoint(ec);
        if (ec) peer.reset();
        lowest().expires_never();
        std::unique_ptr<WsSocket> socket;
        if constexpr (kTls)
            socket = ws_socket_tls(std::move(stream_), pieces_);
        else
            socket = ws_socket_plain(std::move(stream_), pieces_);
        entry_->upgrade(std::move(socket), peer, parser_.get());
    }

    std::unique_ptr<HttpEntry> entry_;
    Stream stream_;
    WsPieces pieces_;
    boost::beast::flat_buffer buf_;
    HttpRequestParser parser_;
};

}  // namespace zelto::net
