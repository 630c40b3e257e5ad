// Guests joining and leaving a hosted hub over and over, each way a connection can end: afterwards the
// hub holds nothing of them (no connection, no member, no descriptor, no byte) and still takes a member.
// ZELTO_HUB_CHURN_ROUNDS=N runs N rounds instead of the few thousand the suite runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "raw_ws_client.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto {
namespace {

using test::RawGuest;

constexpr int kChurnRounds = 2000;
// Guests the hub may still be letting go of when the next one comes.
constexpr std::uint64_t kInFlight = 3;
// People coming and going in turn, each from an address of its own, so no address holds more than one
// guest at a time. (Each one's name is made distinct against every name it had before.)
constexpr int kChurnAddresses = 50;

int churn_rounds() {
    if (const char* env = std::getenv("ZELTO_HUB_CHURN_ROUNDS")) return std::max(1, std::atoi(env));
    return kChurnRounds;
}

// Until `done` holds or the budget is spent, which only a hub that never lets go reaches. Asked often:
// each round waits here for the guests before it to end.
bool churn_within(const std::function<bool()>& done, std::chrono::seconds budget = std::chrono::seconds(60)) {
    return testkit::wait_until(done, budget, std::chrono::milliseconds(1));
}

// Reads until the hub's close frame or the end of the stream.
void churn_read_to_end(RawGuest& g) {
    while (auto f = g.frame())
        if (f->first == 8) return;
}

ClientChanges churn_edit(std::uint64_t batch, std::uint64_t base_seq) {
    return ClientChanges{{ChangeOp{ChangeSetDoc{DocKey::name, Json("n" + std::to_string(batch))}}}, base_seq, batch};
}

std::optional<Welcome> churn_welcome(RawGuest& g, const Hello& hello) {
    if (!g.upgrade()) return std::nullopt;
    g.send_msg(hello);
    auto m = g.next_message();
    if (!m || !std::holds_alternative<Welcome>(*m)) return std::nullopt;
    return std::get<Welcome>(*m);
}

struct ChurnLeave {
    const char* how;
    // False when the hub didn't do its part (a welcome, a refusal) on the way.
    std::function<bool(RawGuest&, const Hello&)> run;
};

const std::vector<ChurnLeave>& churn_leaves() {
    static const std::vector<ChurnLeave> all{
        {"joins and says goodbye",
         [](RawGuest& g, const Hello& hello) {
             if (!churn_welcome(g, hello)) return false;
             const std::vector<std::uint8_t> bye{0x03, 0xE8};
             (void)socket_send_all(g.fd.get(), ws_frame(WsOpcode::close, bye, true, test::kRawMask));
             churn_read_to_end(g);
             return true;
         }},
        {"joins and cuts its socket", [](RawGuest& g, const Hello& hello) { return churn_welcome(g, hello).has_value(); }},
        {"joins, edits and cuts",
         [](RawGuest& g, const Hello& hello) {
             const auto w = churn_welcome(g, hello);
             if (!w) return false;
             g.send_msg(churn_edit(1, w->seq));
             return true;
         }},
        {"shows a wrong token",
         [](RawGuest& g, Hello hello) {
             if (!g.upgrade()) return false;
             hello.token = "not the token";
             g.send_msg(hello);
             const auto got = g.until_close();
             return !got.empty() && std::holds_alternative<Refused>(got.front());
         }},
        {"upgrades and cuts before its hello", [](RawGuest& g, const Hello&) { return g.upgrade(); }},
        {"cuts inside its upgrade request",
         [](RawGuest& g, const Hello&) {
             g.send_raw("GET /?file=f HTTP/1.1\r\nHost: h\r\nUpgr");
             return true;
         }},
    };
    return all;
}

// Each way of leaving in turn, many times over, from addresses that take turns. The hub's limits are
// small, so that a slot, an address's place or a byte it keeps for a guest gone shows as a later guest
// refused; and when it is over the hub is as it was before the first guest came.
TEST(HubAttack, ChurnOfJoinsLeavesNothingBehind) {
    net::NetLimits limits = test::raw_hub_limits();
    limits.max_connections = 8;
    limits.max_connections_per_address = 2;
    auto hub = test::start_raw_hub(limits);
    const auto& stats = hub->stats();
    const std::size_t fds_before = testkit::open_descriptors();

    const int rounds = churn_rounds();
    for (int i = 0; i < rounds; ++i) {
        const ChurnLeave& leave = churn_leaves()[static_cast<std::size_t>(i) % churn_leaves().size()];
        ASSERT_TRUE(churn_within([&] { return stats.live.load() <= kInFlight; })) << "round " << i << ": connections stay";
        const int person = i % kChurnAddresses;
        const std::string from = "127.0.0." + std::to_string(2 + person);
        Hello hello = test::raw_hello();
        hello.name = "G" + std::to_string(person);
        RawGuest g(hub->port(), from.c_str());
        ASSERT_TRUE(leave.run(g, hello)) << "round " << i << ": " << leave.how;
    }

    ASSERT_TRUE(churn_within([&] { return stats.live.load() == 0; })) << stats.live.load() << " connections stay";
    EXPECT_EQ(stats.turned_away.load(), 0U);
    EXPECT_TRUE(churn_within([&] { return hub->inbound_bytes() == 0; })) << hub->inbound_bytes() << " bytes stay";
    // At most as many as before: the first count can catch one the hub's start still held for a moment.
    EXPECT_TRUE(churn_within([&] { return testkit::open_descriptors() <= fds_before; }))
        << testkit::open_descriptors() << " descriptors open, " << fds_before << " before the first guest";

    // A last guest joins with nobody else but the host there, and its edit goes through.
    RawGuest last(hub->port(), "127.0.0.200");
    const auto w = churn_welcome(last, test::raw_hello());
    ASSERT_TRUE(w);
    std::size_t others = 0;
    for (const Peer& p : w->peers) others += p.client_id != w->client_id;
    EXPECT_EQ(others, 1U) << "only the host";
    last.send_msg(churn_edit(7, w->seq));
    bool confirmed = false;
    while (!confirmed) {
        auto m = last.next_message();
        ASSERT_TRUE(m) << "the hub ended the last guest's connection";
        if (const auto* c = std::get_if<ServerChanges>(&*m))
            confirmed = c->accepted.author == w->client_id && c->accepted.batch_id == 7;
    }
}

}  // namespace
}  // namespace zelto
