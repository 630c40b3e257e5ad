#include "tls_link.hpp"
#include "ws_socket_of.hpp"

namespace zelto::net {

// The transport's vtable only. Its operations are instantiated in ws_socket_tls_accept.cpp,
// ws_socket_tls_handshake.cpp, ws_socket_tls_read.cpp and ws_socket_tls_write.cpp: with their
// definitions in sight, the vtable would instantiate all of them here again.
std::unique_ptr<WsSocket> ws_socket_tls(TlsStream stream, WsPieces pieces) {
    return std::make_unique<WsSocketOf<TlsLink>>(TlsLink(std::move(stream)), pieces);
}

}  // namespace zelto::net
