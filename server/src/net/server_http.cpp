#include "server_http.hpp"

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/status.hpp>

#include <algorithm>

#include "server_conn.hpp"
#include "server_http_exchange.hpp"
#include "zelto/collab_net/hub_routines.hpp"

namespace zelto::server {

namespace http = boost::beast::http;

namespace {
constexpr std::string_view kSrvTooManyConnections = "the server has too many connections: try again later";
}  // namespace

void srv_http_start(std::shared_ptr<ServerImpl> srv, boost::asio::ip::tcp::socket socket) {
    // A connection's first bytes arrive over plain TCP, or over TLS when the server has a certificate.
    if (srv->tls)
        srv_http_start_tls(std::move(srv), std::move(socket));
    else
        srv_http_start_plain(std::move(srv), std::move(socket));
}

std::shared_ptr<SrvPage> srv_http_page(ServerImpl& srv, const SrvRequest& req) {
    auto res = std::make_shared<SrvPage>();
    res->version(req.version());
    res->keep_alive(false);
    res->set(http::field::content_type, "text/plain; charset=utf-8");
    if (req.target() == "/healthz") {
        // Healthy only while a file can be taken here, so a proxy sends no one to a process without its database.
        const bool up = srv.can_serve();
        res->result(up ? http::status::ok : http::status::service_unavailable);
        res->body() = up ? "ok\n" : std::string(kDatabaseRetrying) + "\n";
    } else if (req.target() == "/metrics") {
        res->result(http::status::ok);
        res->set(http::field::content_type, "text/plain; version=0.0.4");
        res->body() = srv.metrics_text();
    } else {
        res->result(http::status::not_found);
        res->body() = "This is a Zelto collaboration server: point the app at its ws:// address.\n";
    }
    res->prepare_payload();
    return res;
}

std::string srv_http_client_address(const ServerImpl& srv, boost::asio::ip::tcp::socket& peer, const SrvRequest& req) {
    boost::beast::error_code ec;
    const auto from = peer.remote_endpoint(ec);
    if (ec) return {};
    auto at = parse_ip_address(from.address().to_string());
    if (!at) return from.address().to_string();
    const IpAddress seen = ip_canonical(*at);
    const auto& proxies = srv.config.trusted_proxies;
    const bool from_proxy = std::ranges::find(proxies, seen) != proxies.end();
    std::optional<IpAddress> forwarded;
    if (from_proxy) {
        HttpHeaders headers;
        for (auto [it, end] = req.equal_range("X-Forwarded-For"); it != end; ++it)
            headers.emplace_back("X-Forwarded-For", std::string(it->value()));
        hub_forwarded_client_addr(true, headers, forwarded);
    }
    return ip_address_text(ip_canonical(forwarded.value_or(seen)));
}

bool srv_http_admit(ServerImpl& srv) {
    if (srv.metrics.connections.load() >= kMaxConnections) {
        srv.metrics.refuse(SrvRefusal::capacity);
        srv.say(std::string(kSrvTooManyConnections));
        return false;
    }
    srv.metrics.connections++;
    return true;
}

std::optional<SrvUnproven> srv_http_unproven(ServerImpl& srv, bool& probe) {
    probe = false;
    if (auto share = SrvUnproven::take(srv.unproven_bytes, srv.config.max_unproven_mb << 20, kMaxUpgradeBytes + kMaxHelloBytes))
        return share;
    probe = true;
    auto share = SrvUnproven::take(srv.probe_bytes, kMaxProbes * kMaxProbeBytes, kMaxProbeBytes);
    if (!share) srv.metrics.refuse(SrvRefusal::capacity);
    return share;
}

void srv_http_hand_over(const std::shared_ptr<ServerImpl>& srv, std::unique_ptr<SrvSocket> socket, std::string ip,
                        const SrvRequest& req, SrvUnproven unproven) {
    auto conn = std::make_shared<SrvConn>(srv, std::move(socket), std::move(ip), std::move(unproven));
    {
        std::lock_guard lock(srv->conns_mutex);
        srv->conns[conn->no()] = conn;
    }
    conn->start(req);
}

}  // namespace zelto::server
