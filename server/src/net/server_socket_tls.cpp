#include "server_socket_of.hpp"
#include "server_tls_link.hpp"

namespace zelto::server {

// The transport's vtable only. Its operations are instantiated in server_socket_tls_accept.cpp,
// server_socket_tls_read.cpp and server_socket_tls_write.cpp: with their definitions in sight, the
// vtable would instantiate all of them here again.
std::unique_ptr<SrvSocket> srv_socket_tls(SrvTls stream) {
    return std::make_unique<SrvSocketOf<TlsLink>>(TlsLink(std::move(stream)));
}

}  // namespace zelto::server
