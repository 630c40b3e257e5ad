#include "zelto/collab_net/tls/tls_roots.hpp"

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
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

// "<8 hex digits>.<digit>", the name OpenSSL finds an authority by in a certificate folder.
bool tls_hashed_name(std::string_view name) {
    if (name.size() < 10 || name[8] != '.') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool ok = i < 8 ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : i == 8 || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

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

// Whether the system's store gave any authority: its bundle file is read at once, its folder only by
// the hashed names OpenSSL looks up during a check, so a folder with any such name counts.
bool system_roots_found(X509_STORE* store) {
    if (sk_X509_OBJECT_num(X509_STORE_get0_objects(store)) > 0) return true;
    const char* env = std::getenv(X509_get_default_cert_dir_env());
    const std::string dirs = env != nullptr ? env : X509_get_default_cert_dir();
    std::size_t from = 0;
    while (from <= dirs.size()) {
        const std::size_t to = std::min(dirs.find(':', from), dirs.size());
        std::error_code ec;
        for (std::filesystem::directory_iterator it(dirs.substr(from, to - from), ec), end; !ec && it != end; it.increment(ec))
            if (tls_hashed_name(it->path().filename().string())) return true;
        from = to + 1;
    }
    return false;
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
    // The system's store first, so an authority it drops is dropped here too; the roots built in only
    // where it has none (a machine without a bundle).
    if (SSL_CTX_set_default_verify_paths(raw) != 1 || !system_roots_found(store)) {
        if (auto builtin = pem_sections(tls_builtin_roots_pem())) add_certificates(store, *builtin);
    }
    ERR_clear_error();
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
