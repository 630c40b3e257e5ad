#include "ws_socket_of_ops.hpp"

namespace zelto::net {

std::unique_ptr<WsSocket> ws_socket_plain(boost::beast::tcp_stream stream, WsPieces pieces) {
    return std::make_unique<WsSocketOf<boost::beast::tcp_stream>>(std::move(stream), pieces);
}

}  // namespace zelto::net
