/*
 * Builds the transport over bare TCP, with all its operations instantiated here.
 */
#include "ws_socket_of_ops.hpp"

namespace zelto::net {

std::unique_ptr<WsSocket> ws_socket_plain(TcpStream stream, WsPieces pieces) {
    return std::make_unique<WsSocketOf<TcpStream>>(std::move(stream), pieces);
}

}  // namespace zelto::net
