/*
 * Instantiates the TLS transport's write and close together, the two operations that send.
 */
#include "server_socket_of_ops.hpp"
#include "server_tls_link.hpp"

namespace zelto::server {

template void SrvSocketOf<TlsLink>::write(boost::asio::const_buffer, SrvSocket::Done);
template void SrvSocketOf<TlsLink>::close(std::uint16_t, const std::string&, SrvSocket::Closed);

}  // namespace zelto::server
