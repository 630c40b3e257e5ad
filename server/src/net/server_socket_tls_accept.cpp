/*
 * Instantiates only the TLS transport's accept, which the vtable made in server_socket_tls.cpp
 * refers to.
 */
#include "server_socket_of_ops.hpp"
#include "server_tls_link.hpp"

namespace zelto::server {

template void SrvSocketOf<TlsLink>::accept(const boost::beast::http::request<boost::beast::http::string_body>&, bool,
                                           SrvSocket::Closed);

}  // namespace zelto::server
