#pragma once
// Certificates made with the TLS library at test time, and a one-connection TLS server thread on a
// loopback port of the system's choosing.
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "zelto/collab_net/tls/tls_roots.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto::test {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

struct TestCert {
    KeyPtr key;
    CertPtr cert;
};

struct CertFields {
    std::string common_name;
    std::vector<std::string> dns;
    std::vector<std::string> ips;
    std::chrono::seconds not_before{-3600};  // from now
    std::chrono::seconds not_after{86400};
    bool ca = false;
};

// Signed by `issuer`, or by itself when there is none.
TestCert make_cert(const CertFields& fields, const TestCert* issuer);
std::string cert_pem(const TestCert& c);
std::string key_pem(const TestCert& c);

// A test root written to a file of its own, the configuration that trusts it, and a certificate
// for 127.0.0.1 that it signed.
struct TestPki {
    TestPki();
    TestCert ca;
    TestCert loopback;
    TempDir dir{"zelto-tls"};
    std::string ca_file;
    TlsConfig config;
};

// A listening socket on 127.0.0.1 at a port of the system's choosing.
int loopback_listener(std::uint16_t& port);
// Accepts one connection, reads what comes first, answers `text` and waits for the peer's end.
void answer_one_in_plain_text(int listener, const std::string& text);

// Accepts one connection on 127.0.0.1, runs the TLS server handshake with `leaf`, then `then` with
// the session (null when the handshake failed).
class TlsTestServer {
public:
    TlsTestServer(const TestCert& leaf, std::function<void(SSL*, int fd)> then);
    ~TlsTestServer();
    std::uint16_t port() const { return port_; }
    std::string host_port() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    SSL_CTX* ctx_ = nullptr;
    std::thread thread_;
};

}  // namespace zelto::test
