#include "server_http.hpp"

#include <boost/asio/post.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/status.hpp>

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "server_conn.hpp"
#include "server_unproven.hpp"
#include "zelto/net/http_entry.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/collab/identity.hpp"
#include "zelto/collab_net/hub/address_limits.hpp"
#include "zelto/collab_net/hub_routines.hpp"
#include "zelto/collab_net/ip_address.hpp"

namespace zelto::server {

namespace http = boost::beast::http;

namespace {

constexpr std::string_view kSrvTooManyConnections = "the server has too many connections: try again later";
// A crowd behind one address waits its turn, up to this many at once.
constexpr std::uint64_t kSrvWaitingPerAddress = 1024;
constexpr std::string_view kSrvUnprovenPerAddress =
    "a connection from {} refused: {} of its connections wait for their hello (max_unproven_per_address) and {} more for their turn";

std::shared_ptr<net::HttpPage> srv_http_page(ServerImpl& srv, const net::HttpRequest& req) {
    ++srv.metrics.pages_asked;
    auto res = std::make_shared<net::HttpPage>();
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

// The peer's address, or the one its X-Forwarded-For names when the peer is a trusted proxy.
IdentityHere srv_http_identity_here(const ServerImpl& srv, net::WsSocket& socket,
                                    const std::optional<boost::asio::ip::tcp::endpoint>& from) {
    IdentityHere here;
    // The address the connection came to is one this server is known by, whatever its configuration says;
    // its port is the one a name of `names` without a port stands for.
    bool came_to_loopback = false;
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    if (::getsockname(socket.native_handle(), reinterpret_cast<sockaddr*>(&local), &size) == 0) {
        boost::asio::ip::tcp::endpoint at;
        std::memcpy(at.data(), &local, std::min<std::size_t>(size, at.capacity()));
        at.resize(std::min<std::size_t>(size, at.capacity()));
        here.port = at.port();
        if (const auto ip = parse_ip_address(at.address().to_string())) {
            here.hosts.push_back(socket_address_text(ip_canonical(*ip), at.port()));
            came_to_loopback = ip_is_loopback(ip_canonical(*ip));
        }
    }
    // Behind a trusted proxy the channel is the proxy's: only the host a proof names is checked.
    const auto& proxies = srv.config.trusted_proxies;
    const auto seen = from ? parse_ip_address(from->address().to_string()) : std::nullopt;
    if (seen && std::ranges::find(proxies, ip_canonical(*seen)) != proxies.end()) return here;
    // Only a connection to this server's own loopback address and port: one that came from the loopback
    // address to its LAN address, or a proof for another local port, was passed on by another program.
    here.loopback = came_to_loopback;
    here.from_loopback = seen && ip_is_loopback(ip_canonical(*seen));
    const auto value = socket.keying_material(kIdentityChannelLabel, kIdentityChannelSize);
    here.channel = value ? collab_identity_channel_text(*value) : std::string();
    return here;
}

std::string srv_http_client_address(const ServerImpl& srv, const std::optional<boost::asio::ip::tcp::endpoint>& from,
                                    const net::HttpRequest& req) {
    if (!from) return {};
    auto at = parse_ip_address(from->address().to_string());
    if (!at) return from->address().to_string();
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

// A place for one more connection, counted; false when the server is full (said and counted).
bool srv_http_admit(ServerImpl& srv) {
    if (srv.metrics.connections.load() >= srv.max_connections) {
        srv.metrics.refuse(SrvRefusal::capacity);
        srv.say(std::string(kSrvTooManyConnections));
        return false;
    }
    srv.metrics.connections++;
    return true;
}

// The connections one address may hold before its hello: its count, and no more than an eighth of the budget.
std::uint64_t srv_unproven_per_address(const ServerImpl& srv) {
    const std::uint64_t eighth = (srv.config.max_unproven_mb << 20) / 8 / (kMaxUpgradeBytes + kMaxHelloBytes);
    return std::max<std::uint64_t>(1, std::min(srv.config.max_unproven_per_address, eighth));
}

// The address a peer's limits are counted under, canonical; nothing for a trusted proxy, whose clients are
// counted by the address it forwards once their request is read.
std::optional<IpAddress> srv_peer_address(const ServerImpl& srv, const boost::asio::ip::tcp::socket& socket) {
    boost::system::error_code ec;
    const auto from = socket.remote_endpoint(ec);
    if (ec) return std::nullopt;
    auto at = parse_ip_address(from.address().to_string());
    if (!at) return std::nullopt;
    const IpAddress seen = ip_canonical(*at);
    if (std::ranges::find(srv.config.trusted_proxies, seen) != srv.config.trusted_proxies.end()) return std::nullopt;
    return seen;
}

// The group an unproven connection is weighed in when the budget is full: an IPv4 /24, an IPv6 /64
// (the clients of a trusted proxy, known only later, one group of their own).
std::string srv_unproven_group(const std::optional<IpAddress>& ip) {
    if (!ip) return "proxy";
    return ip_address_text(ip_masked(*ip, ip->v6 ? 64 : 24));
}

// The refusal of a connection whose address has its most waiting for their hello: counted, and said at
// most once a second, as a flood of them would fill the log.
void srv_unproven_refused(ServerImpl& srv, const IpAddress& ip) {
    srv.metrics.refuse(SrvRefusal::unproven);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::int64_t said = srv.unproven_said.load();
    if (now - said < 1 || !srv.unproven_said.compare_exchange_strong(said, now)) return;
    srv.tell(ServerLogLevel::warning, fmt::format(fmt::runtime(kSrvUnprovenPerAddress), ip_address_text(ip), srv_unproven_per_address(srv), kSrvWaitingPerAddress));
}

// The book and the waiting door, made with the first connection (the descriptors are known by then).
void srv_unproven_setup(ServerImpl& srv) {
    std::call_once(srv.unproven_once, [&] {
        const std::uint64_t connections = std::max<std::uint64_t>(4, srv.max_connections);
        srv.unproven_book = std::make_shared<SrvUnprovenBook>(srv.config.max_unproven_mb << 20, connections / 2);
        srv.unproven_door = std::make_shared<SrvWaitingDoor>(kSrvWaitingPerAddress, connections / 4, kHelloTimeout);
    });
}

// The key an address waits under: the one its share is counted under.
std::string srv_unproven_key(const IpAddress& ip) { return ip_address_text(address_group_key(ip).ip); }

// Called as one of the address's connections before a hello gives its place back: the next waiting goes on.
std::function<void()> srv_unproven_freed(ServerImpl& srv, const IpAddress& ip) {
    return [door = std::weak_ptr<SrvWaitingDoor>(srv.unproven_door), key = srv_unproven_key(ip)] {
        if (auto d = door.lock()) d->freed(key);
    };
}

// The share of a new connection before its hello: what it holds now, room made by cutting the oldest of
// the group holding most. An address with its most such connections already gets none (`waiting`: it
// waits for one of them to end). With no room at all (a budget smaller than one connection) a probe's
// share, for an address that holds none.
std::optional<SrvUnproven> srv_http_unproven(ServerImpl& srv, const std::optional<IpAddress>& ip,
                                             boost::asio::ip::tcp::socket& socket, bool& probe, bool& waiting) {
    probe = false;
    waiting = false;
    srv_unproven_setup(srv);
    std::optional<ConnSlot> slot;
    if (ip) {
        slot = unproven_admit(srv.unproven_addresses, *ip, srv_unproven_per_address(srv));
        if (!slot) {
            waiting = true;
            return std::nullopt;
        }
    }
    // The connection is cut through a descriptor of its own, which the book keeps as long as its share.
    const int dup = ::fcntl(socket.native_handle(), F_DUPFD_CLOEXEC, 0);
    if (dup >= 0) {
        auto fd = std::shared_ptr<int>(new int(dup), [](int* f) {
            ::close(*f);
            delete f;
        });
        if (auto share = SrvUnproven::take(srv.unproven_book, srv_unproven_group(ip), kSrvUnprovenIdleBytes,
                                           [fd] { ::shutdown(*fd, SHUT_RDWR); })) {
            if (slot) share->hold(std::move(*slot), srv_unproven_freed(srv, *ip));
            return share;
        }
    }
    probe = true;
    slot.reset();
    if (ip) slot = unproven_admit(srv.probe_addresses, *ip, kMaxProbesPerAddress);
    std::optional<SrvUnproven> share;
    if (slot || !ip) share = SrvUnproven::take(srv.probe_bytes, kMaxProbes * kMaxProbeBytes, kMaxProbeBytes);
    if (!share) return srv.metrics.refuse(SrvRefusal::capacity), std::nullopt;
    if (slot) share->hold(std::move(*slot));
    return share;
}

// What an upgrade request holds once read: its line and fields.
std::uint64_t srv_request_bytes(const net::HttpRequest& req) {
    std::uint64_t n = req.target().size() + 16;
    for (const auto& field : req) n += field.name_string().size() + field.value().size() + 4;
    return n;
}

// An upgrade read, its answer not yet given: a proxy's client may wait its address's turn with it.
struct SrvUpgrade {
    std::shared_ptr<ServerImpl> srv;
    SrvUnproven unproven;
    std::unique_ptr<net::WsSocket> socket;
    std::optional<boost::asio::ip::tcp::endpoint> peer;
    net::HttpRequest req;
    bool proxied = false;
};

void srv_http_upgraded(std::shared_ptr<SrvUpgrade> up) {
    ServerImpl& srv = *up->srv;
    std::string ip = srv_http_client_address(srv, up->peer, up->req);
    // A proxy's client takes its place among its own address's connections, or waits for one.
    if (up->proxied) {
        const auto client = parse_ip_address(ip);
        auto slot = client ? unproven_admit(srv.unproven_addresses, *client, srv_unproven_per_address(srv)) : std::nullopt;
        if (client && !slot) {
            srv_unproven_setup(srv);
            const bool waits = srv.unproven_door->wait(srv_unproven_key(*client), [up, client = *client](bool go) {
                if (!go) return srv_unproven_refused(*up->srv, client);
                auto& at = *up->socket;
                boost::asio::post(at.executor(), [up] { srv_http_upgraded(up); });
            });
            if (!waits) srv_unproven_refused(srv, *client);
            return;
        }
        if (slot) up->unproven.hold(std::move(*slot), srv_unproven_freed(srv, *client));
    }
    if (!srv_http_admit(srv)) return;
    IdentityHere here = srv_http_identity_here(srv, *up->socket, up->peer);
    auto conn = std::make_shared<SrvConn>(up->srv, std::move(up->socket), std::move(ip), std::move(up->unproven));
    conn->identity_here = std::move(here);
    {
        std::lock_guard lock(srv.conns_mutex);
        srv.conns[conn->no()] = conn;
    }
    conn->start(up->req);
}

// One connection's way in, holding its share of the bytes before a hello; a probe's is answered a page
// and never upgraded.
class SrvEntry final : public net::HttpEntry {
public:
    SrvEntry(std::shared_ptr<ServerImpl> srv, SrvUnproven unproven, bool probe, bool proxied)
        : srv_(std::move(srv)), unproven_(std::move(unproven)), probe_(probe), proxied_(proxied) {}

    std::shared_ptr<net::HttpPage> page(const net::HttpRequest& req) override { return srv_http_page(*srv_, req); }

    void upgrade(std::unique_ptr<net::WsSocket> socket, std::optional<boost::asio::ip::tcp::endpoint> peer,
                 const net::HttpRequest& req) override {
        if (probe_) return srv_->metrics.refuse(SrvRefusal::capacity);
        // The request is read: it holds that, and what its hello may come to.
        unproven_.holds(srv_request_bytes(req) + kMaxHelloBytes);
        auto up = std::make_shared<SrvUpgrade>(SrvUpgrade{srv_, std::move(unproven_), std::move(socket), std::move(peer), req, proxied_});
        srv_http_upgraded(std::move(up));
    }

private:
    std::shared_ptr<ServerImpl> srv_;
    SrvUnproven unproven_;
    bool probe_ = false;
    bool proxied_ = false;
};

}  // namespace

void srv_http_start(std::shared_ptr<ServerImpl> srv, boost::asio::ip::tcp::socket socket) {
    bool probe = false;
    bool waiting = false;
    const auto ip = srv_peer_address(*srv, socket);
    auto share = srv_http_unproven(*srv, ip, socket, probe, waiting);
    if (waiting) {
        // Its address has its most before a hello: it waits for one of them to end, its socket unread.
        auto held = std::make_shared<boost::asio::ip::tcp::socket>(std::move(socket));
        const bool waits = srv->unproven_door->wait(srv_unproven_key(*ip), [srv, held, at = *ip](bool go) {
            if (!go) return srv_unproven_refused(*srv, at);
            auto executor = held->get_executor();
            boost::asio::post(executor, [srv, held] { srv_http_start(srv, std::move(*held)); });
        });
        if (!waits) srv_unproven_refused(*srv, *ip);
        return;
    }
    if (!share) return;
    net::HttpEntrySetup setup;
    setup.head_max = probe ? kMaxProbeBytes : kMaxUpgradeBytes;
    setup.timeout = kHelloTimeout;
    setup.pieces = net::WsPieces{kReadPieceBytes, kSmallPieceBytes};
    boost::asio::ssl::context* tls = srv->tls ? &*srv->tls : nullptr;
    net::http_entry_start(std::make_unique<SrvEntry>(srv, std::move(*share), probe, !ip), std::move(socket), tls, setup);
}

}  // namespace zelto::server
