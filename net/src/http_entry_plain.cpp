#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "http_entry_of.hpp"

namespace zelto::net {

void http_read(TcpStream& stream, boost::beast::flat_buffer& buf, HttpRequestParser& req, HttpDone done) {
    boost::beast::http::async_read(stream, buf, req, std::move(done));
}

void http_write(TcpStream& stream, const HttpPage& page, HttpDone done) {
    boost::beast::http::async_write(stream, page, std::move(done));
}

namespace {

void start_plain(std::unique_ptr<HttpEntry> entry, boost::asio::ip::tcp::socket socket, const HttpEntrySetup& setup) {
    std::make_shared<HttpEntryOf<TcpStream>>(std::move(entry), TcpStream(std::move(socket)), setup)
        ->start();
}

}  // namespace

void http_entry_start(std::unique_ptr<HttpEntry> entry, boost::asio::ip::tcp::socket socket, boost::asio::ssl::context* tls,
                      const HttpEntrySetup& setup) {
    // A connection's first bytes arrive over plain TCP, or over TLS when the listener has a certificate.
    if (tls != nullptr)
        http_entry_start_tls(std::move(entry), std::move(socket), *tls, setup);
    else
        start_plain(std::move(entry), std::move(socket), setup);
}

}  // namespace zelto::net
