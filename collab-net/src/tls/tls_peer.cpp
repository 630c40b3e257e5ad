/*
 * Prepares a client session to accept only a certificate for the host it dials, and words the
 * reason when one is refused. The host is cut out of "host:port", then classed as an IP address or
 * a DNS name, which decides which check OpenSSL is given. This must happen before the handshake,
 * because that is when the certificate is verified.
 */
#include "tls/tls_peer.hpp"

#include <fmt/format.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <optional>

#include "zelto/collab_net/ip_address.hpp"
#include "zelto/collab_net/tls/tls_roots.hpp"

namespace zelto {

namespace {

// `label` counts the characters since the last dot, so "a..b" fails at its second dot and a label
// fails at its 64th character. One trailing dot is allowed; "." alone leaves an empty name and
// fails at the end.
bool dns_name_valid(std::string_view name) {
    if (name.empty() || name.size() > 253) return false;
    if (name.back() == '.') name.remove_suffix(1);
    std::size_t label = 0;
    for (const char c : name) {
        if (c == '.') {
            if (label == 0) return false;
            label = 0;
            continue;
        }
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok || ++label > 63) return false;
    }
    return label > 0;
}

}  // namespace

std::string tls_server_name(std::string_view host_port) {
    // The last colon is the one before the port: "[::1]:443" is cut to "[::1]" and then loses its
    // brackets, giving "::1". Without a colon the whole text is the name.
    const std::size_t colon = host_port.rfind(':');
    std::string_view name = colon == std::string_view::npos ? host_port : host_port.substr(0, colon);
    while (!name.empty() && name.front() == '[') name.remove_prefix(1);
    while (!name.empty() && name.back() == ']') name.remove_suffix(1);
    return std::string(name);
}

std::expected<void, NetError> tls_expect_peer(SSL* ssl, std::string_view host_port) {
    const std::string name = tls_server_name(host_port);
    const auto refused = [&] {
        return std::unexpected(NetError{NetErrorKind::local, fmt::format("{} isn't a name a certificate can be for", name)});
    };
    const std::optional<IpAddress> ip = parse_ip_address(name);
    if (!ip && !dns_name_valid(name)) return refused();
    // The chain alone proves nothing about whom we reached: the name is checked explicitly.
    if (ip) {
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.c_str()) != 1) return refused();
    } else {
        // Tells the server which name is wanted, so that one serving several can choose its
        // certificate; it checks nothing. The check is set by SSL_set1_host below.
        SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(name.c_str()));
        if (SSL_set1_host(ssl, name.c_str()) != 1) return refused();
    }
    return {};
}

// Each phrase continues a sentence that starts with the certificate's host, as in "the certificate
// of example.org:443 has expired", so it begins with a verb and has no full stop.
std::string tls_certificate_phrase(long verify) {
    switch (verify) {
        case X509_V_ERR_CERT_HAS_EXPIRED: return "has expired";
        case X509_V_ERR_CERT_NOT_YET_VALID: return "isn't valid yet (is this computer's clock right?)";
        case X509_V_ERR_CERT_REVOKED: return "has been revoked";
        // In all five cases the chain reaches no known authority, which adding one through the CA
        // file variable can mend.
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            return fmt::format(
                "isn't signed by an authority this app trusts (for a private or self-signed certificate, set {} to its "
                "authority's PEM file)",
                kCaFileVariable);
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH: return "is for another name";
        default: return fmt::format("isn't valid ({})", X509_verify_cert_error_string(verify));
    }
}

}  // namespace zelto
