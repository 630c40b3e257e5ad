/*
 * Builds a client configuration that also accepts one particular certificate, read from a PEM
 * file. The certificate's DER bytes are attached to the SSL_CTX, and the verify callback finds
 * them again from the session being checked. Other certificates keep the verdict of the ordinary
 * chain and name checks.
 */
#include <fmt/format.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tls/tls_context.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab_net/tls/pem_sections.hpp"
#include "zelto/collab_net/tls/tls_roots.hpp"

namespace zelto {

namespace {

using PinnedDer = std::vector<std::uint8_t>;

// OpenSSL calls this when a context is freed, with null for one that has no pin; deleting null
// does nothing.
void pinned_der_free(void*, void* ptr, CRYPTO_EX_DATA*, int, long, void*) { delete static_cast<PinnedDer*>(ptr); }

int pinned_der_index() {
    // Registered once per process, so that storing and looking up use the same slot; the first use
    // may come from any thread.
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, pinned_der_free);
    return index;
}

// The peer's own certificate, when it is the pinned one, is taken whatever its chain and names: only
// the holder of its key can show it. Any other is verified as usual.
int pinned_verify(int ok, X509_STORE_CTX* store) {
    // The callback is handed only the store context, so the way to the pin goes from there to the
    // session and then to its SSL_CTX.
    const auto* ssl = static_cast<const SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    const auto* pinned = ssl == nullptr ? nullptr : static_cast<const PinnedDer*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), pinned_der_index()));
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    if (pinned == nullptr || leaf == nullptr) return ok;
    unsigned char* der = nullptr;
    const int n = i2d_X509(leaf, &der);
    // Comparing both ranges by their ends makes the lengths count too: a certificate that is only
    // a prefix of the pinned one doesn't match. `n` is tested first, as `der` stays null when
    // encoding fails.
    const bool same = n > 0 && std::equal(der, der + n, pinned->begin(), pinned->end());
    OPENSSL_free(der);
    if (!same) return ok;
    // Returning 1 lets verification go on, but the recorded error would remain as the session's
    // verify result. OpenSSL may call again for a further problem in the same chain, and the leaf
    // is compared anew each time.
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
}

}  // namespace

TlsConfig tls_config_pinned(const std::string& cert_file) {
    const std::string shown = utf8_encode(utf8_decode(cert_file));
    const auto fail = [&](std::string_view why) {
        return std::unexpected(NetError{NetErrorKind::local, fmt::format("can't read the certificate {}: {}", shown, why)});
    };
    auto bytes = file_read_at_most(cert_file, std::uint64_t{1} << 20);
    if (!bytes) return fail(bytes.error().message);
    auto sections = pem_sections(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!sections) return fail(sections.error());
    // Only the first CERTIFICATE section is pinned, so in a file holding a chain the server's own
    // certificate has to come first. Keys and other sections are skipped.
    const auto first = std::ranges::find_if(*sections, [](const PemSection& s) { return s.label == "CERTIFICATE"; });
    if (first == sections->end()) return fail("it holds no certificate");
    const char* env = std::getenv(kCaFileVariable.data());
    // A fresh configuration rather than the shared one of tls_client_config: the pin and callback
    // set below would otherwise apply to every connection using it.
    TlsConfig config = tls_config_make(env != nullptr ? std::optional<std::string>(env) : std::nullopt);
    if (!config) return config;
    SSL_CTX* ctx = (*config)->ctx;
    // The context takes over the copy and releases it through pinned_der_free.
    if (SSL_CTX_set_ex_data(ctx, pinned_der_index(), new PinnedDer(first->der)) != 1) return fail(tls_error_reason());
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, pinned_verify);
    return config;
}

}  // namespace zelto
