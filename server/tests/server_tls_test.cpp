// The server over wss://, with a certificate the test made and the app's link trusting its root.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <fstream>

#include "link_test_support.hpp"
#include "zelto/base/unique_fd.hpp"
#include "server_process.hpp"
#include "server_test_app.hpp"
#include "server_test_dir.hpp"
#include "tls_test_certs.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/identity.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/collab_net/link/network_seams.hpp"

namespace zelto::server {
namespace {

using TlsSeen = std::vector<std::pair<std::uint64_t, NetEvent>>;

template <class E>
const E* tls_first(const TlsSeen& seen, std::uint64_t session) {
    for (const auto& [id, e] : seen)
        if (id == session)
            if (const auto* got = std::get_if<E>(&e)) return got;
    return nullptr;
}

std::optional<std::string> tls_failure(const TlsSeen& seen, std::uint64_t session) {
    for (const auto& [id, e] : seen) {
        if (id != session) continue;
        if (const auto* s = std::get_if<net_event::Status>(&e))
            if (const auto* f = std::get_if<status::Failed>(&s->status)) return f->reason;
        if (const auto* end = std::get_if<net_event::Ended>(&e)) return end->reason;
    }
    return std::nullopt;
}

// Joined, or failed, in `session`.
auto tls_settled(std::uint64_t session) {
    return [session](const TlsSeen& seen) {
        return tls_first<net_event::Joined>(seen, session) != nullptr || tls_failure(seen, session);
    };
}

// Changes from the server reached `session`.
auto tls_got_changes(std::uint64_t session) {
    return [session](const TlsSeen& seen) {
        for (const auto& [id, e] : seen)
            if (const auto* s = std::get_if<net_event::Server>(&e); s && id == session)
                if (std::holds_alternative<ServerChanges>(s->message)) return true;
        return false;
    };
}

// A server over wss:// with the test's certificate, and its key for publishing.
struct Wss {
    ::zelto::test::TestPki pki;
    test::TempDir dir;
    std::optional<std::string> server_key;
    std::optional<test::ServerProcess> server;

    // `named`: the certificate names the machine as "localhost" too.
    explicit Wss(std::string_view config = {}, bool named = false) {
        const std::string cert = dir.path + "/cert.pem";
        const std::string key = dir.path + "/key.pem";
        if (named) pki.loopback = ::zelto::test::make_cert({"leaf", {"localhost"}, {"127.0.0.1"}}, &pki.ca);
        std::ofstream(cert) << ::zelto::test::cert_pem(pki.loopback);
        std::ofstream(key) << ::zelto::test::key_pem(pki.loopback);
        ::chmod(key.c_str(), 0600);
        const std::string data = dir.path + "/data";
        server_key = test::server_key_of(data);
        server = test::start_configured(data, config, {"--tls-cert", cert, "--tls-key", key});
    }
    bool up() const { return server_key && server && server->secure; }
    // Publishes a document of that name under `name` as its owner, with the file shared.
    bool publish(NetLink& link, std::uint64_t session, std::string name, std::string document) const {
        PublishOptions o;
        o.server = server->url("?key=" + *server_key);
        o.name = std::move(name);
        o.user_name = "Ann";
        o.document = std::make_shared<const Document>(doc_new_document(std::move(document)));
        o.share = true;
        return link.publish(session, o).has_value();
    }
};

// What `zelto-server admin ARGS…` prints, its errors too.
std::string tls_admin_says(std::vector<std::string> args) {
    args.insert(args.begin(), "admin");
    auto run = test::ServerRun::spawn(args, {}, true);
    std::string out;
    if (!run) return out;
    while (auto l = run->line()) out += *l + "\n";
    return out;
}

// The operator's command line reads the server's own configuration for its address and data folder,
// and a plain ws:// address that meets TLS is told to use wss://.
TEST(ServerTls, AdminReadsTheConfigAndTellsAPlainAddressToUseWss) {
    test::TempDir dir;
    ::zelto::test::TestPki pki;
    const std::string data = dir.path + "/data";
    ASSERT_TRUE(test::server_key_of(data));
    const std::string cert_file = dir.path + "/cert.pem";
    const std::string key_file = dir.path + "/key.pem";
    std::ofstream(cert_file) << ::zelto::test::cert_pem(pki.loopback);
    std::ofstream(key_file) << ::zelto::test::key_pem(pki.loopback);
    ::chmod(key_file.c_str(), 0600);
    auto server = test::start_configured(data, "", {"--tls-cert", cert_file, "--tls-key", key_file});
    ASSERT_TRUE(server && server->secure);
    const std::string plain = fmt::format("ws://127.0.0.1:{}/", server->port);
    const std::string told = tls_admin_says({"--server", plain, "--data", data, "files"});
    EXPECT_NE(told.find(fmt::format("use wss://127.0.0.1:{}/", server->port)), std::string::npos) << told;

    // A plain server's config: admin asks the port and data folder it names, where nothing else runs.
    test::TempDir other;
    const std::string other_data = other.path + "/data";
    ASSERT_TRUE(test::server_key_of(other_data));
    auto plain_server = test::start_configured(other_data, "");
    ASSERT_TRUE(plain_server);
    const std::string conf = other.path + "/admin.conf";
    std::ofstream(conf) << fmt::format("port = {}\ndata = {}\n", plain_server->port, other_data);
    EXPECT_EQ(tls_admin_says({"--config", conf, "files"}), "no files are kept on this server\n");
}

// Admin reads the settings the server runs with, its certificate and key among them: the certificate
// named there is the server's own, taken however admin dials it (by a local address, the certificate
// for a public name, signed by an authority this machine doesn't know or by itself). Another
// certificate than the one the server shows is verified as any.
TEST(ServerTls, AdminTakesTheServersOwnCertificateNamedInItsSettings) {
    ::zelto::test::TestPki pki;
    struct Case {
        std::string what;
        ::zelto::test::TestCert served;
        bool named_is_served;  // else the settings name another certificate
    };
    std::vector<Case> cases;
    cases.push_back({"for 127.0.0.1, by an unknown authority", ::zelto::test::make_cert({"leaf", {}, {"127.0.0.1"}}, &pki.ca), true});
    cases.push_back({"for a public name, by itself", ::zelto::test::make_cert({"files.example", {"files.example"}, {}}, nullptr), true});
    cases.push_back({"another than the server's", ::zelto::test::make_cert({"files.example", {"files.example"}, {}}, nullptr), false});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::TempDir dir;
        const std::string data = dir.path + "/data";
        ASSERT_TRUE(test::server_key_of(data));
        const std::string cert = dir.path + "/cert.pem";
        const std::string key = dir.path + "/key.pem";
        std::ofstream(cert) << ::zelto::test::cert_pem(k.served);
        std::ofstream(key) << ::zelto::test::key_pem(k.served);
        ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
        const std::string settings = fmt::format("tls_cert = {}\ntls_key = {}\ndata = {}\n", cert, key, data);
        auto server = test::start_configured(data, settings);
        ASSERT_TRUE(server && server->secure);
        if (!k.named_is_served) {
            const auto other = ::zelto::test::make_cert({"files.example", {"files.example"}, {}}, nullptr);
            std::ofstream(cert, std::ios::trunc) << ::zelto::test::cert_pem(other);
        }
        const std::string conf = dir.path + "/admin.conf";
        std::ofstream(conf) << settings << fmt::format("port = {}\n", server->port);
        const std::string out = tls_admin_says({"--config", conf, "files"});
        if (k.named_is_served)
            EXPECT_EQ(out, "no files are kept on this server\n");
        else
            EXPECT_NE(out.find("isn't signed by an authority this app trusts"), std::string::npos) << out;
    }
}

// Connections that never send their ClientHello hold a place among those without a hello from the
// moment they are accepted, and one address holds only its share: a publish from another gets in.
TEST(ServerTls, SilentConnectionsFromOneAddressKeepNoOneElseOut) {
    // 1 MB holds 32 connections without a hello; an address, an eighth of them.
    Wss wss("max_unproven_mb = 1\n");
    ASSERT_TRUE(wss.up());
    std::vector<UniqueFd> silent;
    for (int i = 0; i < 48; ++i) {
        UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.3", &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(wss.server->port);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
        ASSERT_EQ(::connect(fd.get(), reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        silent.push_back(std::move(fd));
    }
    link_test::Polled events;
    NetLink owner(events.waker(), net_link_network_seams(wss.pki.config));
    ASSERT_TRUE(wss.publish(owner, 1, "Kept open", "Kept open"));
    ASSERT_TRUE(events.until(owner, tls_settled(1)));
    EXPECT_FALSE(tls_failure(events.seen, 1)) << *tls_failure(events.seen, 1);
}

TEST(ServerTls, PublishShareAndJoinOverWss) {
    Wss wss;
    ASSERT_TRUE(wss.up());

    link_test::Polled owner_events;
    NetLink owner(owner_events.waker(), net_link_network_seams(wss.pki.config));
    ASSERT_TRUE(wss.publish(owner, 1, "Secret plan", "Secret plan"));
    ASSERT_TRUE(owner_events.until(owner, tls_settled(1)));
    ASSERT_FALSE(tls_failure(owner_events.seen, 1)) << *tls_failure(owner_events.seen, 1);
    const auto* shared = tls_first<net_event::Shared>(owner_events.seen, 1);
    ASSERT_NE(shared, nullptr);
    ASSERT_TRUE(shared->outcome) << shared->outcome.error().text;
    const SharedLink edit = shared->outcome->first;
    EXPECT_NE(edit.link.find("server=wss://"), std::string::npos) << edit.link;

    link_test::Polled guest_events;
    NetLink guest(guest_events.waker(), net_link_network_seams(wss.pki.config));
    ASSERT_TRUE(guest.join(2, edit.link, "Bob"));
    ASSERT_TRUE(guest_events.until(guest, tls_settled(2)));
    ASSERT_FALSE(tls_failure(guest_events.seen, 2)) << *tls_failure(guest_events.seen, 2);
    guest.send(2, ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json("over TLS")}}}, 0, 1});
    EXPECT_TRUE(owner_events.until(owner, tls_got_changes(1)));

    // A client that doesn't trust the certificate is turned away by its own check.
    link_test::Polled stranger_events;
    NetLink stranger(stranger_events.waker(), net_link_network_seams());
    ASSERT_TRUE(stranger.join(3, edit.link, "Eve"));
    ASSERT_TRUE(stranger_events.until(stranger, tls_settled(3)));
    EXPECT_TRUE(tls_failure(stranger_events.seen, 3));
}

// Over TLS a member's proof is bound to its connection: made over it, it holds whatever name the server
// was dialled by (here one the server doesn't know), and the same install is the same person again on
// a connection of its own.
TEST(ServerTls, AProofMadeOverTheConnectionItselfHoldsAndTheKeyIsItsPersonOnTheNext) {
    Wss wss({}, true);
    ASSERT_TRUE(wss.up());
    link_test::Polled owner_events;
    NetLink owner(owner_events.waker(), net_link_network_seams(wss.pki.config));
    ASSERT_TRUE(wss.publish(owner, 1, "Plan", "Plan"));
    ASSERT_TRUE(owner_events.until(owner, tls_settled(1)));
    const auto* shared = tls_first<net_event::Shared>(owner_events.seen, 1);
    ASSERT_TRUE(shared && shared->outcome);
    std::string link = shared->outcome->first.link;
    const std::size_t at = link.find("127.0.0.1");
    ASSERT_NE(at, std::string::npos) << link;
    link.replace(at, std::string_view("127.0.0.1").size(), "localhost");

    const auto key = std::make_shared<const IdentitySigner>(
        *collab_identity_signer(std::vector<std::uint8_t>(kIdentitySeedSize, 3)));
    std::uint64_t session = 2;
    for (const char* what : {"first", "after a quit"}) {
        SCOPED_TRACE(what);
        link_test::Polled guest_events;
        NetLinkSeams seams = net_link_network_seams(wss.pki.config);
        seams.identity = [key] { return key; };
        NetLink guest(guest_events.waker(), seams);
        ASSERT_TRUE(guest.join(session, link, "Bob"));
        ASSERT_TRUE(guest_events.until(guest, tls_settled(session)));
        ASSERT_FALSE(tls_failure(guest_events.seen, session)) << *tls_failure(guest_events.seen, session);
        EXPECT_EQ(tls_first<net_event::Joined>(guest_events.seen, session)->info.identity_key,
                  collab_identity_fingerprint(key->public_key));
        // Said behind the proof: had it been refused, the connection would have ended before this.
        guest.send(session, ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json(what)}}}, 0, 1});
        EXPECT_TRUE(owner_events.until(owner, [&](const TlsSeen& seen) {
            std::uint64_t changes = 0;
            for (const auto& [id, e] : seen)
                if (const auto* s = std::get_if<net_event::Server>(&e); s && id == 1)
                    changes += std::holds_alternative<ServerChanges>(s->message) ? 1 : 0;
            return changes == session - 1;
        }));
        EXPECT_FALSE(tls_failure(guest_events.seen, session));
        guest.close_session(session);
        ++session;
    }
}

TEST(ServerTls, MessagesOfManyRecordsAndARefusalWithItsReasonCrossWss) {
    Wss wss("max_file_mb = 1\n");
    ASSERT_TRUE(wss.up());

    // A document of 600 KB goes in as many TLS records and comes out so to the guest that joins.
    link_test::Polled owner_events;
    NetLink owner(owner_events.waker(), net_link_network_seams(wss.pki.config));
    ASSERT_TRUE(wss.publish(owner, 1, "Big", std::string(std::size_t{600} << 10, 'x')));
    ASSERT_TRUE(owner_events.until(owner, tls_settled(1)));
    ASSERT_FALSE(tls_failure(owner_events.seen, 1)) << *tls_failure(owner_events.seen, 1);
    const auto* shared = tls_first<net_event::Shared>(owner_events.seen, 1);
    ASSERT_NE(shared, nullptr);
    ASSERT_TRUE(shared->outcome) << shared->outcome.error().text;
    link_test::Polled guest_events;
    NetLink guest(guest_events.waker(), net_link_network_seams(wss.pki.config));
    ASSERT_TRUE(guest.join(2, shared->outcome->first.link, "Bob"));
    ASSERT_TRUE(guest_events.until(guest, tls_settled(2)));
    ASSERT_FALSE(tls_failure(guest_events.seen, 2)) << *tls_failure(guest_events.seen, 2);

    // Past the server's limit: its refusal and reason come back over TLS, and the server goes on.
    link_test::Polled big_events;
    NetLink big(big_events.waker(), net_link_network_seams(wss.pki.config));
    ASSERT_TRUE(wss.publish(big, 3, "Big", std::string(std::size_t{3} << 20, 'x')));
    ASSERT_TRUE(big_events.until(big, tls_settled(3)));
    ASSERT_TRUE(tls_failure(big_events.seen, 3));
    EXPECT_NE(tls_failure(big_events.seen, 3)->find("more than the 1 MB this server takes"), std::string::npos)
        << *tls_failure(big_events.seen, 3);
    guest.send(2, ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json("still here")}}}, 0, 1});
    EXPECT_TRUE(owner_events.until(owner, tls_got_changes(1)));
}

}  // namespace
}  // namespace zelto::server
