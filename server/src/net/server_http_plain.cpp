#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "server_http_exchange.hpp"

namespace zelto::server {

void srv_http_read(boost::beast::tcp_stream& stream, boost::beast::flat_buffer& buf, SrvRequestParser& req, SrvHttpDone done) {
    boost::beast::http::async_read(stream, buf, req, std::move(done));
}

void srv_http_write(boost::beast::tcp_stream& stream, const SrvPage& page, SrvHttpDone done) {
    boost::beast::http::async_write(stream, page, std::move(done));
}

void srv_http_start_plain(std::shared_ptr<ServerImpl> srv, boost::asio::ip::tcp::socket socket) {
    std::make_shared<SrvHttp<boost::beast::tcp_stream>>(std::move(srv), boost::beast::tcp_stream(std::move(socket)))->start();
}

}  // namespace zelto::server
