#pragma once
// A connection's first request, after the TLS handshake when there is one: a WebSocket upgrade,
// handed to a SrvConn, or one of the plain pages (/healthz, /metrics).
#include <boost/asio/ip/tcp.hpp>

#include <memory>

#include "server_impl.hpp"

namespace zelto::server {

void srv_http_start(std::shared_ptr<ServerImpl> srv, boost::asio::ip::tcp::socket socket);

}  // namespace zelto::server
