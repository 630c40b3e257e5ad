#include <gtest/gtest.h>

#include <optional>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fake_server.hpp"
#include "tls_test_certs.hpp"
#include "tls/tls_context.hpp"
#include "tls/tls_peer.hpp"
#include "zelto/collab_net/manage/manage_client.hpp"
#include "zelto/net/ws_link.hpp"
#include "zelto/collab_net/tls/pem_sections.hpp"
#include "zelto/collab_net/tls/tls_roots.hpp"
#include "raw_socket.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto {
namespace {

using test::CertFields;
using test::TestCert;
using test::TlsTestServer;

std::string write_file(const test::TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = (dir.path / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

const std::string kUntrusted =
    "isn't signed by an authority this app trusts (for a private or self-signed certificate, set ZELTO_CA_FILE to its "
    "authority's PEM file)";

using Pki = test::TestPki;

ServerAddress secure_at(const std::string& host_port) { return ServerAddress{host_port, "/", true}; }

using Opened = std::expected<net::WsClient, WsOpenFailure>;

// The test servers speak TLS, not HTTP: a connection whose TLS handshake passed fails at the upgrade.
bool tls_passed(const Opened& got) { return got || got.error().upgrading; }
std::string text_of(const Opened& got) { return got ? std::string() : got.error().error.text; }

Opened open_secure(const std::string& host_port, const TlsConfig& tls, net::NetLimits limits = net::NetLimits{}) {
    return ws_open(secure_at(host_port), std::chrono::seconds(5), limits, &tls);
}

TEST(TlsServerName, HostPortGivesTheNameACertificateIsFor) {
    EXPECT_EQ(tls_server_name("[::1]:47900"), "::1");
    EXPECT_EQ(tls_server_name("collab.example.com:443"), "collab.example.com");
    EXPECT_EQ(tls_server_name("127.0.0.1:8443"), "127.0.0.1");
    EXPECT_EQ(tls_server_name("plainhost"), "plainhost");
}

TEST(TlsRoots, TheBuiltInBundleHoldsAKnownPublicRoot) {
    auto sections = pem_sections(tls_builtin_roots_pem());
    ASSERT_TRUE(sections) << sections.error();
    bool found = false;
    for (const PemSection& s : *sections) {
        const unsigned char* p = s.der.data();
        X509* c = d2i_X509(nullptr, &p, static_cast<long>(s.der.size()));
        if (c == nullptr) continue;
        char cn[256] = {};
        X509_NAME_get_text_by_NID(X509_get_subject_name(c), NID_commonName, cn, sizeof cn);
        found = found || std::string(cn) == "ISRG Root X1";
        X509_free(c);
    }
    EXPECT_TRUE(found);
}

// A variable of the environment set for one scope, and put back after it.
class EnvFor {
public:
    EnvFor(const char* name, const std::string& value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvFor() {
        if (was_)
            ::setenv(name_, was_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> was_;
};

// The system's store (as OpenSSL finds it, here through its variables) is what a secure connection
// trusts, without ZELTO_CA_FILE.
TEST(TlsRoots, TheSystemsAuthoritiesAreTrusted) {
    const Pki pki;
    const test::TempDir no_folder("zelto-tls-dir");
    const EnvFor file("SSL_CERT_FILE", pki.ca_file);
    const EnvFor folder("SSL_CERT_DIR", no_folder.path.string());
    const TlsConfig system = tls_config_make(std::nullopt);
    ASSERT_TRUE(system) << system.error().text;
    TlsTestServer server(pki.loopback, [](SSL*, int) {});
    auto parts = open_secure(server.host_port(), system);
    EXPECT_TRUE(tls_passed(parts)) << text_of(parts);
}

TEST(PemSections, ReadsSectionsInOrderAndRefusesMalformedOnes) {
    auto ok = pem_sections("junk\n-----BEGIN CERTIFICATE-----\nAAEC\n-----END CERTIFICATE-----\r\n"
                           "-----BEGIN PRIVATE KEY-----\r\nAw==\r\n-----END PRIVATE KEY-----\n");
    ASSERT_TRUE(ok) << ok.error();
    ASSERT_EQ(ok->size(), 2U);
    EXPECT_EQ((*ok)[0].label, "CERTIFICATE");
    EXPECT_EQ((*ok)[0].der, (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ((*ok)[1].label, "PRIVATE KEY");
    EXPECT_FALSE(pem_sections("-----BEGIN CERTIFICATE-----\nAAEC\n"));
    EXPECT_FALSE(pem_sections("-----BEGIN CERTIFICATE-----\nAAEC\n-----END PRIVATE KEY-----\n"));
    EXPECT_FALSE(pem_sections("-----BEGIN CERTIFICATE-----\nA!EC\n-----END CERTIFICATE-----\n"));
}

TEST(TlsConfig, CaFileCases) {
    test::TempDir dir("zelto-tls");
    const TestCert ca = test::make_cert({"Extra Root", {}, {}, std::chrono::seconds(-60), std::chrono::seconds(3600), true}, nullptr);
    const std::string key_only = write_file(dir, "key.pem", test::key_pem(ca));
    const std::string both = write_file(dir, "both.pem", test::key_pem(ca) + test::cert_pem(ca));
    const std::string broken = write_file(dir, "broken.pem", "-----BEGIN CERTIFICATE-----\nAAEC\n");
    // A configuration that can't be made is this machine's to mend.
    EXPECT_EQ(tls_config_make(key_only).error(),
              (NetError{NetErrorKind::local, "ZELTO_CA_FILE (" + key_only + ") has no certificate this app can use"}));
    EXPECT_TRUE(tls_config_make(both));
    EXPECT_TRUE(tls_config_make(std::nullopt));
    EXPECT_EQ(tls_config_make(std::string()).error().text,
              "can't read the certificates in ZELTO_CA_FILE (): No such file or directory");
    const auto bad = tls_config_make(broken);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, NetErrorKind::local);
    EXPECT_TRUE(bad.error().text.starts_with("can't read the certificates in ZELTO_CA_FILE (" + broken + "): ")) << bad.error().text;
}

// Each certificate is served on 127.0.0.1 and checked against the test root.
TEST(TlsConnect, CertificatesAreCheckedForChainTimeAndName) {
    Pki pki;
    const TestCert other_ca =
        test::make_cert({"Other Root", {}, {}, std::chrono::seconds(-3600), std::chrono::seconds(86400), true}, nullptr);
    struct Case {
        const char* what;
        CertFields fields;
        const TestCert* issuer;
        std::string phrase;  // empty: the connection succeeds
    };
    const std::vector<Case> cases = {
        {"ip san", {"leaf", {}, {"127.0.0.1"}}, &pki.ca, ""},
        {"other name", {"leaf", {"other.test"}, {}}, &pki.ca, "is for another name"},
        {"expired", {"leaf", {}, {"127.0.0.1"}, std::chrono::seconds(-7200), std::chrono::seconds(-3600)}, &pki.ca, "has expired"},
        {"not yet valid", {"leaf", {}, {"127.0.0.1"}, std::chrono::seconds(3600), std::chrono::seconds(7200)}, &pki.ca,
         "isn't valid yet (is this computer's clock right?)"},
        {"self-signed", {"leaf", {}, {"127.0.0.1"}}, nullptr, kUntrusted},
        {"wrong ca", {"leaf", {}, {"127.0.0.1"}}, &other_ca, kUntrusted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestCert leaf = test::make_cert(c.fields, c.issuer);
        TlsTestServer server(leaf, [](SSL*, int) {});
        auto parts = open_secure(server.host_port(), pki.config);
        if (c.phrase.empty()) {
            EXPECT_TRUE(tls_passed(parts)) << text_of(parts);
        } else {
            ASSERT_FALSE(parts);
            EXPECT_EQ(parts.error().error,
                      (NetError{NetErrorKind::connection, "the certificate of " + server.host_port() + " " + c.phrase}));
        }
    }
}

TEST(TlsConnect, OnlyADnsNameIsSentAsServerName) {
    Pki pki;
    const TestCert leaf = test::make_cert({"leaf", {"localhost"}, {}}, &pki.ca);
    std::string sni;
    {
        TlsTestServer server(leaf, [&sni](SSL* ssl, int) {
            if (ssl == nullptr) return;
            const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
            sni = name != nullptr ? name : "";
        });
        auto parts = open_secure("localhost:" + std::to_string(server.port()), pki.config);
        EXPECT_TRUE(tls_passed(parts)) << text_of(parts);
    }
    EXPECT_EQ(sni, "localhost");
    // An address is checked against the certificate's addresses but never sent as a server name.
    bool sent_name = true;
    {
        TlsTestServer server(pki.loopback, [&sent_name](SSL* ssl, int) {
            if (ssl != nullptr) sent_name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name) != nullptr;
        });
        auto parts = open_secure(server.host_port(), pki.config);
        EXPECT_TRUE(tls_passed(parts)) << text_of(parts);
    }
    EXPECT_FALSE(sent_name);
}

TEST(TlsConnect, APlainServerOrASilentOneIsNamedInTheFailure) {
    Pki pki;
    std::uint16_t port = 0;
    const UniqueFd listener(test::loopback_listener(port));
    const std::string hp = "127.0.0.1:" + std::to_string(port);
    std::thread plain([&] { test::answer_one_in_plain_text(listener.get(), "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"); });
    auto parts = open_secure(hp, pki.config);
    plain.join();
    ASSERT_FALSE(parts);
    const NetError& e = parts.error().error;
    EXPECT_EQ(e.kind, NetErrorKind::connection);
    EXPECT_TRUE(e.text.starts_with("no secure connection to " + hp + " (")) << e.text;
    EXPECT_TRUE(e.text.ends_with("); is a TLS server answering there?")) << e.text;

    // Accepted by the system's backlog, never answered.
    net::NetLimits quick;
    quick.handshake_read_timeout = std::chrono::milliseconds(300);
    auto silent = open_secure(hp, pki.config, quick);
    ASSERT_FALSE(silent);
    EXPECT_EQ(silent.error().error, (NetError{NetErrorKind::connection, "no secure connection to " + hp + " (timed out)"}));
}

TEST(TlsConnect, ABadCaFileFailsSecureConnectionsOnly) {
    const TlsConfig bad = tls_config_make(std::string());
    auto listener = tcp_listen(*parse_ip_address("127.0.0.1"), 0);
    ASSERT_TRUE(listener);
    const std::string hp = "127.0.0.1:" + std::to_string(listener->port);
    auto secure = open_secure(hp, bad);
    ASSERT_FALSE(secure);
    EXPECT_EQ(secure.error().error, bad.error());
    // The listener takes the connection and never answers its upgrade.
    net::NetLimits quick;
    quick.handshake_read_timeout = std::chrono::milliseconds(300);
    EXPECT_TRUE(tls_passed(ws_open(ServerAddress{hp, "/", false}, std::chrono::seconds(5), quick, &bad)));
}

TEST(TlsConnect, ANameNoCertificateCanBeForIsRefused) {
    Pki pki;
    ASSERT_TRUE(pki.config);
    SSL* ssl = SSL_new((*pki.config)->ctx);
    ASSERT_NE(ssl, nullptr);
    EXPECT_EQ(tls_expect_peer(ssl, "bad name!:443").error(),
              (NetError{NetErrorKind::local, "bad name! isn't a name a certificate can be for"}));
    SSL_free(ssl);
}

// Over TLS the link's reader and a writer go at once: the server sends a message far larger than the
// sockets' buffers before it reads what the client writes meanwhile, which only a reader that doesn't
// wait for the writer lets through. Both go across many TLS records whole.
TEST(TlsStream, TheLinksReaderAndWriterGoAtOnce) {
    Pki pki;
    const std::string big(16U << 20, 'b');
    test::FakeServer server({{test::raw_msg(big), test::hold_open()}}, &pki.loopback);
    auto opened = ws_open(server.address(), std::chrono::seconds(5), net::NetLimits{}, &pki.config);
    ASSERT_TRUE(opened) << opened.error().error.text;
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::uint8_t> got;
    std::string end_text;
    auto link = net::WsLink::start(
        std::move(*opened), "tls-test-read", net::WsReadWait{},
        [&](net::WsClientMessage& msg, net::WsReadWait&) {
            std::lock_guard lock(m);
            got = std::move(msg.payload);
            cv.notify_all();
            return true;
        },
        [&](std::optional<net::WsClientError> e) {
            std::lock_guard lock(m);
            if (e) end_text = e->text;
        });
    ASSERT_TRUE(link) << link.error();
    std::optional<std::optional<net::WsClientError>> wrote;
    ASSERT_TRUE(link->send(std::vector<std::uint8_t>(16U << 20, 'c'), std::chrono::minutes(1), [&](auto e) {
        std::lock_guard lock(m);
        wrote = std::move(e);
        cv.notify_all();
    }));
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::minutes(1), [&] { return !got.empty() && wrote.has_value(); }));
        ASSERT_FALSE(*wrote) << (*wrote)->text << "; the reading: " << end_text;
        EXPECT_EQ(std::string(got.begin(), got.end()), big);
    }
    // The server read it all: the close behind it reached it.
    link->close(1000, std::chrono::seconds(1));
    server.join();
    EXPECT_EQ(server.closes_seen(), 1);
    EXPECT_EQ(server.connections_done(), 1);
}

}  // namespace
}  // namespace zelto
