/*
 * Builds short-lived X.509 certificates in memory, turns them into PEM text, and runs small
 * loopback peers for TLS tests: one that answers in plain text and one that does a real handshake.
 * A certificate signs itself or is signed with the key of another TestCert, so a root has to exist
 * before its leaf. The TLS server sets up its listener and context before its thread starts, and
 * joins that thread before freeing them.
 */
#include "tls_test_certs.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include <stdexcept>

namespace zelto::test {

namespace {

void add_ext(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext == nullptr) throw std::runtime_error("bad extension " + value);
    // X509_add_ext appends a copy (-1 means at the end), so the local extension still has to be
    // freed here.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Takes over `b` and frees it. The data pointer leads into the BIO's own buffer, so the text is
// copied out first.
std::string bio_text(BIO* b) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    std::string s(data, static_cast<std::size_t>(n));
    BIO_free(b);
    return s;
}

}  // namespace

TestCert make_cert(const CertFields& fields, const TestCert* issuer) {
    TestCert out;
    out.key.reset(EVP_EC_gen("P-256"));
    out.cert.reset(X509_new());
    X509* c = out.cert.get();
    // The version field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(c, 2);
    static long serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(c), ++serial);
    // Both bounds are offsets in seconds from now, so a not_before of -3600 makes the certificate
    // valid since an hour ago.
    X509_gmtime_adj(X509_getm_notBefore(c), static_cast<long>(fields.not_before.count()));
    X509_gmtime_adj(X509_getm_notAfter(c), static_cast<long>(fields.not_after.count()));
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(fields.common_name.c_str()),
                               -1, -1, 0);
    // `name` is the certificate's own subject, so the common name must be in it before a
    // self-signed certificate copies it as issuer.
    X509_set_issuer_name(c, issuer != nullptr ? X509_get_subject_name(issuer->cert.get()) : name);
    X509_set_pubkey(c, out.key.get());
    X509* signer_cert = issuer != nullptr ? issuer->cert.get() : c;
    if (fields.ca) {
        add_ext(c, signer_cert, NID_basic_constraints, "critical,CA:TRUE");
        add_ext(c, signer_cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_ext(c, signer_cert, NID_basic_constraints, "CA:FALSE");
    }
    std::string san;
    for (const auto& d : fields.dns) san += (san.empty() ? "" : ",") + std::string("DNS:") + d;
    for (const auto& ip : fields.ips) san += (san.empty() ? "" : ",") + std::string("IP:") + ip;
    if (!san.empty()) add_ext(c, signer_cert, NID_subject_alt_name, san);
    EVP_PKEY* signer = issuer != nullptr ? issuer->key.get() : out.key.get();
    // Signing comes last because the signature covers every field and extension set above.
    if (X509_sign(c, signer, EVP_sha256()) == 0) throw std::runtime_error("signing failed");
    return out;
}

std::string cert_pem(const TestCert& c) {
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, c.cert.get());
    return bio_text(b);
}

std::string key_pem(const TestCert& c) {
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, c.key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    return bio_text(b);
}

// Members are initialised in the order they are declared, so `ca` is complete when `loopback` is
// signed with it. The unnamed stream closes the file at the end of its statement, before the path
// is handed on.
TestPki::TestPki()
    : ca(make_cert({"Test Root", {}, {}, std::chrono::seconds(-3600), std::chrono::seconds(86400), true}, nullptr)),
      loopback(make_cert({"leaf", {}, {"127.0.0.1"}}, &ca)) {
    ca_file = (dir.path / "ca.pem").string();
    std::ofstream(ca_file, std::ios::binary) << cert_pem(ca);
    config = tls_config_make(ca_file);
}

int loopback_listener(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0)
        throw std::runtime_error("listen failed");
    // The bind asked for port 0; getsockname overwrites `a` with the port the system picked.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

void answer_one_in_plain_text(int listener, const std::string& text) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    char buf[2048];
    (void)::recv(fd, buf, sizeof buf, 0);
    (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    // Closing with unread input can reset the connection and lose the answer, so the rest is
    // drained until the peer ends.
    while (::recv(fd, buf, sizeof buf, 0) > 0) {}
    ::close(fd);
}

TlsTestServer::TlsTestServer(const TestCert& leaf, std::function<void(SSL*, int fd)> then) {
    listener_ = loopback_listener(port_);
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_read_ahead(ctx_, 1);
    SSL_CTX_use_certificate(ctx_, leaf.cert.get());
    SSL_CTX_use_PrivateKey(ctx_, leaf.key.get());
    thread_ = std::thread([this, then = std::move(then)] {
        // The library writes with plain write(): a client that already left must not end the test
        // program. Only this thread's signal is held back, so the code under test is still caught.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, fd);
        const bool ok = SSL_accept(ssl) == 1;
        // Runs on the server thread, after a failed handshake too. Session and descriptor stay
        // owned here and are released once it returns.
        then(ok ? ssl : nullptr, fd);
        SSL_free(ssl);
        ::close(fd);
    });
}

// On Linux the shutdown wakes an accept4 that is still waiting, so the join also returns when no
// client ever came.
TlsTestServer::~TlsTestServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
    SSL_CTX_free(ctx_);
}

}  // namespace zelto::test
