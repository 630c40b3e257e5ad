/*
 * Sends a page through TLS; Beast keeps only a reference, so `done` carries its owner.
 */
#include <boost/beast/http/write.hpp>
#include <boost/beast/ssl.hpp>

#include "server_http_exchange.hpp"

namespace zelto::server {

void srv_http_write(SrvTls& stream, const SrvPage& page, SrvHttpDone done) {
    boost::beast::http::async_write(stream, page, std::move(done));
}

}  // namespace zelto::server
