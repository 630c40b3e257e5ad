#pragma once
// A connection's first request over one stream type. Each type's reads and writes are instantiated in
// units of their own (server_http_plain.cpp; server_http_tls.cpp and server_http_tls_write.cpp): all of
// them in one took over a minute.
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <type_traits>

#include "server_http.hpp"
#include "server_socket.hpp"
#include "server_unproven.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {

using SrvRequest = boost::beast::http::request<boost::beast::http::string_body>;
using SrvPage = boost::beast::http::response<boost::beast::http::string_body>;
using SrvRequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// What a request that is not an upgrade is answered (/healthz, /metrics, or not found).
std::shared_ptr<SrvPage> srv_http_page(ServerImpl& srv, const SrvRequest& req);
// The peer's address, or the one its X-Forwarded-For names when the peer is a trusted proxy.
std::string srv_http_client_address(const ServerImpl& srv, boost::asio::ip::tcp::socket& peer, const SrvRequest& req);
// A place for one more connection, counted; false when the server is full (said and counted).
bool srv_http_admit(ServerImpl& srv);
// The upgraded connection handed to its SrvConn.
void srv_http_hand_over(const std::shared_ptr<ServerImpl>& srv, std::unique_ptr<SrvSocket> socket, std::string ip,
                        const SrvRequest& req, SrvUnproven unproven);
// The share of a new connection before its hello, or with the budget spent a probe's (`probe`); nothing
// when both are spent (counted).
std::optional<SrvUnproven> srv_http_unproven(ServerImpl& srv, bool& probe);

using SrvHttpDone = std::function<void(boost::beast::error_code, std::size_t)>;
void srv_http_read(SrvTcp& stream, boost::beast::flat_buffer& buf, SrvRequestParser& req, SrvHttpDone done);
void srv_http_read(SrvTls& stream, boost::beast::flat_buffer& buf, SrvRequestParser& req, SrvHttpDone done);
// `page` stays alive until `done`.
void srv_http_write(SrvTcp& stream, const SrvPage& page, SrvHttpDone done);
void srv_http_write(SrvTls& stream, const SrvPage& page, SrvHttpDone done);

void srv_http_start_plain(std::shared_ptr<ServerImpl> srv, boost::asio::ip::tcp::socket socket);
void srv_http_start_tls(std::shared_ptr<ServerImpl> srv, boost::asio::ip::tcp::socket socket);

template <class Stream>
class SrvHttp : public std::enable_shared_from_this<SrvHttp<Stream>> {
public:
    SrvHttp(std::shared_ptr<ServerImpl> srv, Stream stream) : srv_(std::move(srv)), stream_(std::move(stream)) {
        // No request it answers has a body, and one would be held past the budget.
        parser_.body_limit(0);
    }

    void start() {
        auto share = srv_http_unproven(*srv_, probe_);
        if (!share) return;
        unproven_ = std::move(*share);
        if (probe_) buf_.max_size(kMaxProbeBytes);
        lowest().expires_after(kHelloTimeout);
        if constexpr (kTls) {
            stream_.async_handshake(boost::asio::ssl::stream_base::server, [self = this->shared_from_this()](boost::beast::error_code ec) {
                if (!ec) self->read();
            });
        } else {
            read();
        }
    }

private:
    static constexpr bool kTls = !std::is_same_v<Stream, SrvTcp>;

    SrvTcp& lowest() { return boost::beast::get_lowest_layer(stream_); }

    void read() {
        srv_http_read(stream_, buf_, parser_, boost::beast::bind_front_handler(&SrvHttp::on_read, this->shared_from_this()));
    }

    void on_read(boost::beast::error_code ec, std::size_t) {
        if (ec) return;
        const SrvRequest& req = parser_.get();
        if (boost::beast::websocket::is_upgrade(req)) {
            if (probe_) return srv_->metrics.refuse(SrvRefusal::capacity);
            return upgrade();
        }
        auto res = srv_http_page(*srv_, req);
        srv_http_write(stream_, *res, [self = this->shared_from_this(), res](boost::beast::error_code, std::size_t) {
            boost::beast::error_code ignored;
            self->lowest().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
        });
    }

    void upgrade() {
        const SrvRequest& req = parser_.get();
        std::string ip = srv_http_client_address(*srv_, lowest().socket(), req);
        if (!srv_http_admit(*srv_)) return;
        lowest().expires_never();
        std::unique_ptr<SrvSocket> socket;
        if constexpr (kTls)
            socket = srv_socket_tls(std::move(stream_));
        else
            socket = srv_socket_plain(std::move(stream_));
        srv_http_hand_over(srv_, std::move(socket), std::move(ip), req, std::move(unproven_));
    }

    std::shared_ptr<ServerImpl> srv_;
    Stream stream_;
    // An upgrade request has no body: its head is all it may hold.
    boost::beast::flat_buffer buf_{kMaxUpgradeBytes};
    SrvRequestParser parser_;
    SrvUnproven unproven_;
    bool probe_ = false;
};

}  // namespace zelto::server
