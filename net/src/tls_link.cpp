#include "tls_link.hpp"
#include "ws_socket_of.hpp"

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

std::optional<std::vector<std::uint8_t>> tls_keying_material(ssl_st* ssl, std::string_view label, std::size_t size) {
    std::vector<std::uint8_t> out(size);
    const std::string name(label);
    if (!ssl || SSL_export_keying_material(ssl, out.data(), out.size(), name.c_str(), name.size(), nullptr, 0, 0) != 1)
        return std::nullopt;
    return out;
}

}  // namespace zelto::net
