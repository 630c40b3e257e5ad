/*
 * Emits what the TLS transport sends: messages, raw bytes and the close.
 */
#include "tls_link.hpp"
#include "ws_socket_of_ops.hpp"

namespace zelto::net {

template void WsSocketOf<TlsLink>::write(boost::asio::const_buffer, WsSocket::Done);
// Writes to the TLS layer under the WebSocket stream, so the caller supplies the framing.
template void WsSocketOf<TlsLink>::write_raw(boost::asio::const_buffer, WsSocket::Done);
template void WsSocketOf<TlsLink>::close(std::uint16_t, const std::string&, WsSocket::Closed);

}  // namespace zelto::net
