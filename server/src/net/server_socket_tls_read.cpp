/*
 * Instantiates only the TLS transport's read, with its piece-by-piece loop.
 */
#include "server_socket_of_ops.hpp"
#include "server_tls_link.hpp"

namespace zelto::server {

template void SrvSocketOf<TlsLink>::read(boost::beast::flat_buffer&, SrvSocket::Done);

}  // namespace zelto::server
