#pragma once
// A client connection to a server address: resolved, each address tried with the connect time-out,
// the socket options of every client connection set, and TLS for a wss address. A failure is local
// (set-up on this side, the TLS configuration) or the connection's.
#include <chrono>
#include <expected>
#include <string>

#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/net_limits.hpp"
#include "zelto/collab_net/tls/tls_roots.hpp"
#include "zelto/collab_net/transport/conn_stream.hpp"

namespace zelto {

[[nodiscard]] std::expected<ConnParts, NetError> connect_server(const ServerAddress& server,
                                                                std::chrono::milliseconds connect_timeout,
                                                                const NetLimits& limits);
// The same with the given TLS configuration instead of the process's.
[[nodiscard]] std::expected<ConnParts, NetError> connect_server(const ServerAddress& server,
                                                                std::chrono::milliseconds connect_timeout,
                                                                const NetLimits& limits, const TlsConfig& tls);

}  // namespace zelto
