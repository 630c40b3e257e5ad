/*
 * Emits the TLS transport's serving-side accept, which the vtable's unit only references.
 */
#include "tls_link.hpp"
#include "ws_socket_of_ops.hpp"

namespace zelto::net {

template void WsSocketOf<TlsLink>::accept(const HttpRequest&, const WsAcceptSetup&, WsSocket::Closed);

}  // namespace zelto::net
