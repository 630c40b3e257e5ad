#include "zelto/collab_net/tls/tls_roots.hpp"

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "tls/tls_context.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab_net/tls/pem_sections.hpp"

namespace zelto {

std::string tls_error_reason() {
    const unsigned long e = ERR_peek_last_error();
    ERR_clear_error();
    if (e == 0) return "unknown TLS error";
    const char* reason = ERR_reason_error_string(e);
    return reason != nullptr ? reason : fmt::format("TLS error {:#x}", e);
}

namespace {

// The CERTIFICATE sections added to the store; the others, and certificates that don't parse or
// can't be anchors, are passed over.
std::size_t add_certificates(X509_STORE* store, const std::vector<PemSection>& sections) {
    std::size_t added = 0;
    for (const PemSection& s : sections) {
        if (s.label != "CERTIFICATE" && s.label != "TRUSTED CERTIFICATE") continue;
        const unsigned char* p = s.der.data();
        X509* cert = d2i_X509(nullptr, &p, static_cast<long>(s.der.size()));
        if (cert == nullptr) continue;
        if (X509_STORE_add_cert(store, cert) == 1) ++added;
        X509_free(cert);
    }
    ERR_clear_error();
    return added;
}

std::expected<std::string, std::string> read_ca_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected(std::string(std::strerror(errno != 0 ? errno : ENOENT)));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::unexpected(std::string(std::strerror(errno != 0 ? errno : EIO)));
    return text.str();
}

}  // namespace

TlsConfig tls_config_make(const std::optional<std::string>& ca_file) {
    const auto fail = [](std::string text) { return std::unexpected(NetError{NetErrorKind::local, std::move(text)}); };
    SSL_CTX* raw = SSL_CTX_new(TLS_client_method());
    if (raw == nullptr) return fail(tls_error_reason());
    auto ctx = std::make_shared<TlsContext>(raw);
    // Older protocol versions are refused whatever the library's own defaults.
    SSL_CTX_set_min_proto_version(raw, TLS1_2_VERSION);
    SSL_CTX_set_verify(raw, SSL_VERIFY_PEER, nullptr);
    X509_STORE* store = SSL_CTX_get_cert_store(raw);
    if (auto builtin = pem_sections(tls_builtin_roots_pem())) add_certificates(store, *builtin);
    if (ca_file) {
        const std::string shown = utf8_encode(utf8_decode(*ca_file));
        auto unreadable = [&](const std::string& why) {
            return fail(fmt::format("can't read the certificates in {} ({}): {}", kCaFileVariable, shown, why));
        };
        errno = 0;
        auto text = read_ca_file(*ca_file);
        if (!text) return unreadable(text.error());
        auto sections = pem_sections(*text);
        if (!sections) return unreadable(sections.error());
        if (add_certificates(store, *sections) == 0)
            return fail(fmt::format("{} ({}) has no certificate this app can use", kCaFileVariable, shown));
    }
    return std::shared_ptr<const TlsContext>(std::move(ctx));
}

const TlsConfig& tls_client_config() {
    static const TlsConfig config = [] {
        const char* env = std::getenv(kCaFileVariable.data());
        return tls_config_make(env != nullptr ? std::optional<std::string>(env) : std::nullopt);
    }();
    return config;
}

}  // namespace zelto
