#pragma once
// Opening a plain TCP connection to a server address for a guest: the name looked up, each address
// tried with the connect time-out, then Nagle off and the handshake's read and write time-outs set.
// Secure addresses need a connector that adds TLS; this one refuses them.
#include <expected>
#include <string>

#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/collab_net/net_limits.hpp"
#include "zelto/collab_net/transport/conn_stream.hpp"

namespace zelto {

[[nodiscard]] std::expected<ConnParts, NetError> guest_connect_plain(const ServerAddress& server,
                                                                     NetLimits::Duration connect_timeout,
                                                                     const NetLimits& limits);

}  // namespace zelto
