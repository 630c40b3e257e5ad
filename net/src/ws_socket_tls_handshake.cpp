/*
 * Emits the TLS transport's client handshake, which the vtable's unit only references.
 */
#include "tls_link.hpp"
#include "ws_socket_of_ops.hpp"

namespace zelto::net {

template void WsSocketOf<TlsLink>::handshake(const std::string&, const std::string&, WsSocket::Closed);

}  // namespace zelto::net
