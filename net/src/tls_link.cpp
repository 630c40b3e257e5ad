#include "tls_link.hpp"

#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/teardown.hpp>

namespace zelto::net {

TlsLink::TlsLink(TlsStream next) : next_(std::move(next)) {}
TlsLink::TlsLink(TlsLink&&) noexcept = default;
TlsLink::~TlsLink() = default;

void TlsLink::read_some(TlsLinkBuffers<boost::asio::mutable_buffer> into, TlsLinkDone done) {
    next_.async_read_some(into, std::move(done));
}

void TlsLink::write_some(TlsLinkBuffers<boost::asio::const_buffer> bytes, TlsLinkDone done) {
    next_.async_write_some(bytes, std::move(done));
}

void teardown(boost::beast::role_type role, TlsLink& link, boost::beast::error_code& ec) {
    using boost::beast::websocket::teardown;
    teardown(role, link.next_layer(), ec);
    ec = {};
}

}  // namespace zelto::net
