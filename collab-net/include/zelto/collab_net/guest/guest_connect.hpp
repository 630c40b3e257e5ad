#pragma once
// Opening a guest's connection to a server address: the name looked up, each address tried with the
// connect time-out, TLS for a secure address, and the upgrade for the address's path (which carries the
// file). A failure is local (this side's set-up), the server's answer when it was reached and didn't
// take the upgrade, or else the connection's.
#include <expected>
#include <memory>

#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/net/net_limits.hpp"
#include "zelto/collab_net/tls/tls_roots.hpp"
#include "zelto/net/ws_client.hpp"
#include "zelto/collab_net/guest/guest_records.hpp"

namespace zelto {

// With `tls`, or the process's configuration when none.
[[nodiscard]] std::expected<net::WsClient, NetError> guest_connect(const ServerAddress& server,
                                                                   net::NetLimits::Duration connect_timeout,
                                                                   const net::NetLimits& limits, const TlsConfig* tls = nullptr);
// Plain TCP only: a secure address is refused.
[[nodiscard]] std::expected<net::WsClient, NetError> guest_connect_plain(const ServerAddress& server,
                                                                         net::NetLimits::Duration connect_timeout,
                                                                         const net::NetLimits& limits);
// The same opening on a strand of `io` (a GuestConnector), no step waiting there: `done` runs once, on
// that strand, or here when it fails before its first step (no opening returned then).
std::shared_ptr<net::WsOpening> guest_open(boost::asio::io_context& io, const ServerAddress& server,
                                           net::NetLimits::Duration connect_timeout, const net::NetLimits& limits,
                                           GuestOpened done, const TlsConfig* tls = nullptr);
std::shared_ptr<net::WsOpening> guest_open_plain(boost::asio::io_context& io, const ServerAddress& server,
                                                 net::NetLimits::Duration connect_timeout, const net::NetLimits& limits,
                                                 GuestOpened done);
// The connection's channel value for an identity proof (IdentityPlace): its TLS exporter as hex, empty
// over plain TCP.
[[nodiscard]] std::string guest_channel_value(net::WsClient& ws);

}  // namespace zelto
