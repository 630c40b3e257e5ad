/*
 * Wraps a plain TCP stream, instantiating all its operations here.
 */
#include "server_socket_of_ops.hpp"

namespace zelto::server {

std::unique_ptr<SrvSocket> srv_socket_plain(SrvTcp stream) {
    return std::make_unique<SrvSocketOf<SrvTcp>>(std::move(stream));
}

}  // namespace zelto::server
