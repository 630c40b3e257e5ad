#include <boost/beast/http/read.hpp>
#include <boost/beast/ssl.hpp>

#include "http_entry_of.hpp"

namespace zelto::net {

void http_read(TlsStream& stream, boost::beast::flat_buffer& buf, HttpRequestParser& req, HttpDone done) {
    boost::beast::http::async_read(stream, buf, req, std::move(done));
}

void http_entry_start_tls(std::unique_ptr<HttpEntry> entry, boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls,
                          const HttpEntrySetup& setup) {
    TlsStream stream(std::move(socket), tls);
    std::make_shared<HttpEntryOf<TlsStream>>(std::move(entry), std::move(stream), setup)->start();
}

}  // namespace zelto::net
