/*
 * Starts the exchange over TLS, its handshake first, and reads the request from the decrypted
 * stream.
 */
#include <boost/beast/http/read.hpp>
#include <boost/beast/ssl.hpp>

#include "server_http_exchange.hpp"

namespace zelto::server {

void srv_http_read(SrvTls& stream, boost::beast::flat_buffer& buf, SrvRequestParser& req, SrvHttpDone done) {
    boost::beast::http::async_read(stream, buf, req, std::move(done));
}

void srv_http_start_tls(std::shared_ptr<ServerImpl> srv, boost::asio::ip::tcp::socket socket) {
    // Made before `srv` is moved from; `tls` must hold a context by now.
    SrvTls stream(std::move(socket), *srv->tls);
    std::make_shared<SrvHttp<SrvTls>>(std::move(srv), std::move(stream))->start();
}

}  // namespace zelto::server
