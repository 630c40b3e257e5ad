#include <boost/beast/http/write.hpp>
#include <boost/beast/ssl.hpp>

#include "http_entry_of.hpp"

namespace zelto::net {

void http_write(TlsStream& stream, const HttpPage& page, HttpDone done) {
    boost::beast::http::async_write(stream, page, std::move(done));
}

}  // namespace zelto::net
