#include "server_http.hpp"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>
#include <variant>

#include "server_conn.hpp"
#include "zelto/collab_net/hub_routines.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

constexpr std::string_view kSrvTooManyConnections = "the server has too many connections: try again later";

// A connection's first bytes arrive over plain TCP, or over TLS when the server has a certificate.
using SrvStream = std::variant<beast::tcp_stream, SrvTls>;

class SrvHttp : public std::enable_shared_from_this<SrvHttp> {
public:
    SrvHttp(std::shared_ptr<ServerImpl> srv, tcp::socket socket)
        : srv_(std::move(srv)),
          stream_(srv_->tls ? SrvStream(std::in_place_index<1>, std::move(socket), *srv_->tls)
                            : SrvStream(std::in_place_index<0>, std::move(socket))) {}

    void start() {
        lowest().expires_after(kHelloTimeout);
        if (auto* tls = std::get_if<SrvTls>(&stream_)) {
            tls->async_handshake(asio::ssl::stream_base::server, [self = shared_from_this()](beast::error_code ec) {
                if (ec) return;
                self->read();
            });
            return;
        }
        read();
    }

private:
    beast::tcp_stream& lowest() {
        return std::visit([](auto& st) -> beast::tcp_stream& { return beast::get_lowest_layer(st); }, stream_);
    }

    void read() {
        std::visit(
            [&](auto& st) { http::async_read(st, buf_, req_, beast::bind_front_handler(&SrvHttp::on_read, shared_from_this())); },
            stream_);
    }

    void on_read(beast::error_code ec, std::size_t) {
        if (ec) return;
        if (beast::websocket::is_upgrade(req_)) return upgrade();
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(req_.version());
        res->keep_alive(false);
        res->set(http::field::content_type, "text/plain; charset=utf-8");
        if (req_.target() == "/healthz") {
            res->result(http::status::ok);
            res->body() = "ok\n";
        } else if (req_.target() == "/metrics") {
            res->result(http::status::ok);
            res->set(http::field::content_type, "text/plain; version=0.0.4");
            res->body() = srv_->metrics_text();
        } else {
            res->result(http::status::not_found);
            res->body() = "This is a Zelto collaboration server: point the app at its ws:// address.\n";
        }
        res->prepare_payload();
        std::visit(
            [&](auto& st) {
                http::async_write(st, *res, [self = shared_from_this(), res](beast::error_code, std::size_t) {
                    beast::error_code ignored;
                    self->lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
                });
            },
            stream_);
    }

    void upgrade() {
        std::string ip = client_address();
        if (srv_->metrics.connections.load() >= kMaxConnections) {
            srv_->metrics.refuse(SrvRefusal::capacity);
            srv_->say(std::string(kSrvTooManyConnections));
            return;
        }
        srv_->metrics.connections++;
        lowest().expires_never();
        auto socket = std::holds_alternative<SrvTls>(stream_) ? srv_socket_tls(std::move(std::get<SrvTls>(stream_)))
                                                              : srv_socket_plain(std::move(std::get<beast::tcp_stream>(stream_)));
        auto conn = std::make_shared<SrvConn>(srv_, std::move(socket), std::move(ip));
        {
            std::lock_guard lock(srv_->conns_mutex);
            srv_->conns[conn->no()] = conn;
        }
        conn->start(req_);
    }

    // The peer's address, or the one its X-Forwarded-For names when the peer is a trusted proxy.
    std::string client_address() {
        beast::error_code ec;
        const auto peer = lowest().socket().remote_endpoint(ec);
        if (ec) return {};
        auto at = parse_ip_address(peer.address().to_string());
        if (!at) return peer.address().to_string();
        const IpAddress seen = ip_canonical(*at);
        const auto& proxies = srv_->config.trusted_proxies;
        const bool from_proxy = std::ranges::find(proxies, seen) != proxies.end();
        std::optional<IpAddress> forwarded;
        if (from_proxy) {
            HttpHeaders headers;
            for (auto [it, end] = req_.equal_range("X-Forwarded-For"); it != end; ++it)
                headers.emplace_back("X-Forwarded-For", std::string(it->value()));
            hub_forwarded_client_addr(true, headers, forwarded);
        }
        return ip_address_text(ip_canonical(forwarded.value_or(seen)));
    }

    std::shared_ptr<ServerImpl> srv_;
    SrvStream stream_;
    beast::flat_buffer buf_;
    http::request<http::string_body> req_;
};

}  // namespace

void srv_http_start(std::shared_ptr<ServerImpl> srv, tcp::socket socket) {
    std::make_shared<SrvHttp>(std::move(srv), std::move(socket))->start();
}

}  // namespace zelto::server
