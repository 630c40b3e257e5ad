#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>

#include "link_test_support.hpp"
#include "test_child.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/hub/hub_server.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/document/document.hpp"

namespace zelto {
namespace {

constexpr std::string_view kToken = "restart-token-0123456789";

// The hub process: hosts a file on the port of its plan (0: any) on 127.0.0.1 and says which,
// then serves until it is killed or its parent goes.
void run_hub(std::string_view plan) {
    const auto port = static_cast<std::uint16_t>(std::stoul(std::string(plan)));
    const net::NetLimits limits;
    // A session id of its own per process, as a restarted host has.
    HubCore core(collab_hub_new(doc_new_document("D"), HubLimits{},
                                [] { return static_cast<std::uint64_t>(::getpid()); }),
                 "f", std::string(kToken), limits, InboxHandle{});
    if (!core.admit_host("Host")) return test::child_say("no host");
    HubServer::Options o;
    o.bind = *parse_ip_address("127.0.0.1");
    o.port = port;
    o.limits = limits;
    auto hub = HubServer::start(std::move(core), o);
    if (!hub) return test::child_say("failed " + hub.error().text);
    test::child_say(fmt::format("port {}", (*hub)->port()));
    char go = 0;
    (void)::read(test::kChildGo, &go, 1);
    (*hub)->stop();
}

std::unique_ptr<test::Child> spawn_hub(std::uint16_t port) {
    return test::spawn_child("ZELTO_LINK_HUB_CHILD", std::to_string(port), "HostRestart.HubProcess");
}

std::optional<std::uint16_t> port_of(test::Child& hub) {
    const auto line = hub.line();
    if (!line || !line->starts_with("port ")) {
        ADD_FAILURE() << line.value_or("nothing from the hub");
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(std::stoul(line->substr(5)));
}

// The session ids of the welcomes the guest of session 1 got.
std::vector<std::uint64_t> welcome_sessions(const std::vector<std::pair<std::uint64_t, NetEvent>>& seen) {
    std::vector<std::uint64_t> out;
    for (const auto& [id, e] : seen) {
        const auto* s = id == 1 ? std::get_if<net_event::Server>(&e) : nullptr;
        if (const auto* w = s ? std::get_if<Welcome>(&s->message) : nullptr) out.push_back(w->session);
    }
    return out;
}

}  // namespace

TEST(HostRestart, HubProcess) {
    const char* plan = std::getenv("ZELTO_LINK_HUB_CHILD");
    if (!plan) GTEST_SKIP() << "runs only as the hub process of HostRestart tests";
    run_hub(plan);
}

// The host process is killed (no close frame at all) and started again on the port it had: the
// guest reconnects by itself and is welcomed into the new session.
TEST(HostRestart, AGuestRejoinsAHubProcessStartedAgainOnItsPort) {
    auto first = spawn_hub(0);
    const auto port = port_of(*first);
    ASSERT_TRUE(port);
    link_test::Polled polled;
    {
        NetLink link(polled.waker());
        const Invite invite{ServerAddress{fmt::format("127.0.0.1:{}", *port), "/", false}, "f", std::string(kToken), {}};
        ASSERT_TRUE(link.join(1, invite_app_link(invite), "Ann"));
        ASSERT_TRUE(polled.until(link, [](const auto& seen) { return welcome_sessions(seen).size() == 1; }));

        ::kill(first->pid, SIGKILL);
        (void)first->wait();
        // Once the guest has noticed, the hub comes back on the same port.
        ASSERT_TRUE(polled.until(link, [](const auto& seen) {
            for (const auto& [id, e] : seen)
                if (const auto* s = std::get_if<net_event::Status>(&e);
                    s && std::holds_alternative<status::Reconnecting>(s->status))
                    return true;
            return false;
        }));
        auto second = spawn_hub(*port);
        ASSERT_EQ(port_of(*second), port);
        ASSERT_TRUE(polled.until(link, [](const auto& seen) { return welcome_sessions(seen).size() == 2; }));
        link.close_session(1);
    }
    const auto sessions = welcome_sessions(polled.seen);
    ASSERT_EQ(sessions.size(), 2U);
    EXPECT_NE(sessions[0], sessions[1]) << "the second welcome comes from the new process";
    for (const auto& [id, e] : polled.seen) {
        const auto* s = std::get_if<net_event::Status>(&e);
        const auto* failed = s ? std::get_if<status::Failed>(&s->status) : nullptr;
        EXPECT_EQ(failed, nullptr) << failed->reason;
    }
}

}  // namespace zelto
