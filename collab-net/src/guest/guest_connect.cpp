#include "zelto/collab_net/guest/guest_connect.hpp"

#include <fmt/format.h>

#include "zelto/collab/identity.hpp"
#include "zelto/collab_net/manage/manage_client.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

namespace zelto {

std::expected<net::WsClient, NetError> guest_connect(const ServerAddress& server, net::NetLimits::Duration connect_timeout,
                                                     const net::NetLimits& limits, const TlsConfig* tls) {
    auto ws = ws_open(server, connect_timeout, limits, tls);
    if (ws) return std::move(*ws);
    WsOpenFailure& f = ws.error();
    if (f.upgrading && f.error.kind == NetErrorKind::connection) f.error.reached = true;
    if (!f.upgrading || f.error.kind != NetErrorKind::answer) return std::unexpected(std::move(f.error));
    // A proxy whose processes can't serve now (every one failing its health check while the database
    // is away, say) answers the upgrade itself: a server that isn't there yet, not a wrong kind of one.
    if (f.status == 502 || f.status == 503 || f.status == 504) {
        NetError later{NetErrorKind::connection, fmt::format("the server is unavailable (it answered \"{}\")", f.answered)};
        later.reached = true;
        later.not_now = true;
        // The page's first line, as the proxy's configuration words it: for the log.
        later.details = wire_peer_text(std::string_view(f.body).substr(0, f.body.find('\n')));
        return std::unexpected(std::move(later));
    }
    // The session tells what answered in its own sentence.
    if (f.answered.empty()) return std::unexpected(NetError{NetErrorKind::answer, "the upgrade answer has the wrong accept key"});
    return std::unexpected(NetError{NetErrorKind::answer, fmt::format("it answered \"{}\"", f.answered)});
}

std::expected<net::WsClient, NetError> guest_connect_plain(const ServerAddress& server, net::NetLimits::Duration connect_timeout,
                                                           const net::NetLimits& limits) {
    if (server.secure)
        return std::unexpected(NetError{NetErrorKind::local, fmt::format("can't open a secure connection to {}", server.host_port)});
    return guest_connect(server, connect_timeout, limits);
}

std::string guest_channel_value(net::WsClient& ws) {
    const auto value = ws.keying_material(kIdentityChannelLabel, kIdentityChannelSize);
    return value ? collab_identity_channel_text(*value) : std::string();
}

}  // namespace zelto
