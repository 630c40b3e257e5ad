#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "server_socket_of_ops.hpp"

namespace zelto::server {

// Its read is instantiated in server_socket_tls_read.cpp, its write and close in server_socket_tls_write.cpp.
template void SrvSocketOf<SrvTls>::accept(const boost::beast::http::request<boost::beast::http::string_body>&, bool,
                                          SrvSocket::Closed);

std::unique_ptr<SrvSocket> srv_socket_tls(SrvTls stream) {
    return std::make_unique<SrvSocketOf<SrvTls>>(std::move(stream));
}

}  // namespace zelto::server
