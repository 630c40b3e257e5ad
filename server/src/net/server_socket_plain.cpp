#include "server_socket_of_ops.hpp"

namespace zelto::server {

std::unique_ptr<SrvSocket> srv_socket_plain(boost::beast::tcp_stream stream) {
    return std::make_unique<SrvSocketOf<boost::beast::tcp_stream>>(std::move(stream));
}

}  // namespace zelto::server
