#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "server_socket_of.hpp"

namespace zelto::server {

std::unique_ptr<SrvSocket> srv_socket_tls(SrvTls stream) {
    return std::make_unique<SrvSocketOf<SrvTls>>(std::move(stream));
}

}  // namespace zelto::server
