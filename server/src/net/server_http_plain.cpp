/*
 * Serves first requests over bare TCP, each exchange kept alive by the handler of its pending read
 * or write.
 */
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "server_http_exchange.hpp"

namespace zelto::server {

void srv_http_read(SrvTcp& stream, boost::beast::flat_buffer& buf, SrvRequestParser& req, SrvHttpDone done) {
    boost::beast::http::async_read(stream, buf, req, std::move(done));
}

void srv_http_write(SrvTcp& stream, const SrvPage& page, SrvHttpDone done) {
    boost::beast::http::async_write(stream, page, std::move(done));
}

void srv_http_start_plain(std::shared_ptr<ServerImpl> srv, boost::asio::ip::tcp::socket socket) {
    // Refused its share, the exchange ends with this temporary pointer, which closes the socket.
    std::make_shared<SrvHttp<SrvTcp>>(std::move(srv), SrvTcp(std::move(socket)))->start();
}

}  // namespace zelto::server
