// Who a connection is, for address blocks and per-address limits: its peer, or the client that a
// configured proxy's X-Forwarded-For names. From any other peer the header counts for nothing, so a
// guesser can't buy itself new addresses by writing one.
#include <gtest/gtest.h>

#include "forwarded_exchange.hpp"
#include "server_test_app.hpp"
#include "server_test_dir.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {
namespace {

using test::forwarded_exchange;
using test::forwarded_resolve;

// A publish without the key: "" when the file was kept, else the sentence.
std::string forwarded_publish(std::uint16_t port, const std::string& forwarded) {
    auto changes = collab_snapshot_changes(collab_doc_from_document(doc_new_document("Mine")));
    if (!changes) return "no snapshot";
    const auto got = forwarded_exchange(port, forwarded,
                                        {PublishHello{2, "test", "", ""}, AdminCall{manage::admin::Publish{"Mine", *changes}}});
    const auto* reply = got.size() == 2 ? std::get_if<AdminAnswer>(&got.back()) : nullptr;
    if (reply == nullptr) return "no answer came";
    if (std::holds_alternative<manage::answer::Hosted>(*reply->answer)) return "";
    const auto* failed = std::get_if<manage::answer::Failed>(&*reply->answer);
    return failed ? failed->reason : "another answer";
}

struct ForwardedServer {
    std::string key;
    test::ServerProcess process;

    static ForwardedServer start(const std::string& data, std::string_view config) {
        ForwardedServer s;
        auto k = test::server_key_of(data);
        EXPECT_TRUE(k);
        s.key = k.value_or("");
        auto p = test::start_configured(data, config);
        EXPECT_TRUE(p);
        if (p) s.process = std::move(*p);
        return s;
    }
    void block(const std::string& entry) const {
        ManageTarget t;
        t.server = ServerAddress{"127.0.0.1:" + std::to_string(process.port), "/", false};
        auto done = manage_with_key(t, key, {manage::admin::Operator9{entry}});
        ASSERT_TRUE(done) << done.error().text;
        ASSERT_TRUE(std::holds_alternative<manage::answer::Blocked>(done->at(0)));
    }
};

TEST(ServerForwarded, XForwardedForCountsOnlyFromAConfiguredProxy) {
    test::TempDir dir;
    const ForwardedServer plain = ForwardedServer::start(dir.path + "/plain", "");
    const ForwardedServer proxied = ForwardedServer::start(dir.path + "/proxied", "trusted_proxies = 127.0.0.1\n");
    ASSERT_NE(plain.process.port, 0);
    ASSERT_NE(proxied.process.port, 0);
    plain.block("ip:203.0.113.7");
    proxied.block("ip:203.0.113.7");

    constexpr std::string_view kUnknown = "no file has that join code";
    constexpr std::string_view kBlocked = "your address is blocked";
    constexpr std::string_view kLimited = "too many join codes";
    struct Case {
        const char* what;
        const ForwardedServer* server;
        std::string forwarded;
        std::string_view answer;
    };
    std::vector<Case> cases{
        {"a blocked address named by a peer that is no proxy", &plain, "203.0.113.7", kUnknown},
        {"the same through the proxy", &proxied, "203.0.113.7", kBlocked},
        {"the proxy's own entry is the last; what the client wrote before it counts for nothing", &proxied,
         "203.0.113.7, 198.51.100.1", kUnknown},
    };
    // The plain server's limit is its peer's, whatever each lookup claims to come from.
    for (int i = 2; i <= 10; ++i)
        cases.push_back({"a new claimed address each time", &plain, "198.51.100." + std::to_string(i), kUnknown});
    cases.push_back({"the eleventh lookup from one peer", &plain, "198.51.100.11", kLimited});
    // Behind the proxy each client has its own.
    for (int i = 2; i <= 10; ++i) cases.push_back({"one client's lookups", &proxied, "198.51.100.1", kUnknown});
    cases.push_back({"that client's eleventh", &proxied, "198.51.100.1", kLimited});
    cases.push_back({"another client behind the proxy", &proxied, "198.51.100.2", kUnknown});
    cases.push_back({"the proxy itself, with no header", &proxied, "", kUnknown});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " (" + c.forwarded + ")");
        const std::string answer = forwarded_resolve(c.server->process.port, c.forwarded);
        EXPECT_NE(answer.find(c.answer), std::string::npos) << answer;
    }
}

// Files kept without the key are counted by the address they came from: behind the proxy, by client.
TEST(ServerForwarded, FilesKeptWithoutTheKeyAreCountedPerClient) {
    test::TempDir dir;
    const ForwardedServer proxied =
        ForwardedServer::start(dir.path + "/data", "open = true\ntrusted_proxies = 127.0.0.1\n");
    ASSERT_NE(proxied.process.port, 0);
    for (std::uint64_t i = 0; i < kMaxFilesPerOwner; ++i) ASSERT_EQ(forwarded_publish(proxied.process.port, "198.51.100.1"), "");
    EXPECT_NE(forwarded_publish(proxied.process.port, "198.51.100.1").find("at most 20 files"), std::string::npos);
    EXPECT_EQ(forwarded_publish(proxied.process.port, "198.51.100.2"), "");
}

}  // namespace
}  // namespace zelto::server
