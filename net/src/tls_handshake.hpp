#pragma once
// The TLS handshake of either side, instantiated once for both (tls_handshake.cpp).
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/core/error.hpp>

#include <functional>

#include "zelto/net/ws_socket.hpp"

namespace zelto::net {

void tls_handshake(TlsStream& stream, boost::asio::ssl::stream_base::handshake_type side,
                   std::function<void(boost::beast::error_code)> done);

}  // namespace zelto::net
