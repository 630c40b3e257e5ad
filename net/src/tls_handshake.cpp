#include "tls_handshake.hpp"

#include <boost/beast/ssl.hpp>

namespace zelto::net {

void tls_handshake(TlsStream& stream, boost::asio::ssl::stream_base::handshake_type side,
                   std::function<void(boost::beast::error_code)> done) {
    stream.async_handshake(side, std::move(done));
}

}  // namespace zelto::net
