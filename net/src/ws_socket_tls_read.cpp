/*
 * Emits the TLS transport's read, and through it the read_piece it calls.
 */
#include "tls_link.hpp"
#include "ws_socket_of_ops.hpp"

namespace zelto::net {

template void WsSocketOf<TlsLink>::read(boost::beast::flat_buffer&, WsSocket::Done);

}  // namespace zelto::net
