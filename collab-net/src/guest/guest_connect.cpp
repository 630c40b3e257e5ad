#include "zelto/collab_net/guest/guest_connect.hpp"

#include <fmt/format.h>

#include "zelto/collab/identity.hpp"
#include "zelto/collab_net/manage/manage_client.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

namespace zelto {

namespace {

// An opening's failure as the session reads it.
NetError guest_open_failure(WsOpenFailure f) {
    if (f.upgrading && f.error.kind == NetErrorKind::connection) f.error.reached = true;
    if (!f.upgrading || f.error.kind != NetErrorKind::answer) return std::move(f.error);
    // A proxy whose processes can't serve now (every one failing its health check while the database
    // is away, say) answers the upgrade itself: a server that isn't there yet, not a wrong kind of one.
    if (f.status == 502 || f.status == 503 || f.status == 504) {
        NetError later{NetErrorKind::connection, fmt::format("the server is unavailable (it answered \"{}\")", f.answered)};
        later.reached = true;
        later.not_now = true;
        // The page's first line, as the proxy's configuration words it: for the log.
        later.details = wire_peer_text(std::string_view(f.body).substr(0, f.body.find('\n')));
        return later;
    }
    // The session tells what answered in its own sentence.
    if (f.answered.empty()) return NetError{NetErrorKind::answer, "the upgrade answer has the wrong accept key"};
    return NetError{NetErrorKind::answer, fmt::format("it answered \"{}\"", f.answered)};
}

NetError guest_plain_only(const ServerAddress& server) {
    return NetError{NetErrorKind::local, fmt::format("can't open a secure connection to {}", server.host_port)};
}

}  // namespace

std::expected<net::WsClient, NetError> guest_connect(const ServerAddress& server, net::NetLimits::Duration connect_timeout,
                                                     const net::NetLimits& limits, const TlsConfig* tls) {
    auto ws = ws_open(server, connect_timeout, limits, tls);
    if (!ws) return std::unexpected(guest_open_failure(std::move(ws.error())));
    return std::move(*ws);
}

std::expected<net::WsClient, NetError> guest_connect_plain(const ServerAddress& server, net::NetLimits::Duration connect_timeout,
                                                           const net::NetLimits& limits) {
    if (server.secure) return std::unexpected(guest_plain_only(server));
    return guest_connect(server, connect_timeout, limits);
}

std::shared_ptr<net::WsOpening> guest_open(boost::asio::io_context& io, const ServerAddress& server,
                                           net::NetLimits::Duration connect_timeout, const net::NetLimits& limits,
                                           GuestOpened done, const TlsConfig* tls) {
    return ws_open_on(io, server, connect_timeout, limits, tls, [done = std::move(done)](auto ws) {
        if (!ws) return done(std::unexpected(guest_open_failure(std::move(ws.error()))));
        done(std::move(*ws));
    });
}

std::shared_ptr<net::WsOpening> guest_open_plain(boost::asio::io_context& io, const ServerAddress& server,
                                                 net::NetLimits::Duration connect_timeout, const net::NetLimits& limits,
                                                 GuestOpened done) {
    if (server.secure) {
        done(std::unexpected(guest_plain_only(server)));
        return nullptr;
    }
    return guest_open(io, server, connect_timeout, limits, std::move(done));
}

std::string guest_channel_value(net::WsClient& ws) {
    const auto value = ws.keying_material(kIdentityChannelLabel, kIdentityChannelSize);
    return value ? collab_identity_channel_text(*value) : std::string();
}

}  // namespace zelto
