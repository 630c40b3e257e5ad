// Sending client messages through an optional network link.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "areas/tools/live_send.hpp"

namespace zelto {
namespace {

// A message that can only be moved, as the helpers must hand it on without copies.
struct Msg {
    std::unique_ptr<std::string> body;
    explicit Msg(std::string s) : body(std::make_unique<std::string>(std::move(s))) {}
};

struct FakeLink {
    std::vector<std::pair<std::uint64_t, std::string>> sent;
    void send(std::uint64_t session, Msg m) { sent.emplace_back(session, *m.body); }
};

std::vector<Msg> three() {
    std::vector<Msg> v;
    for (const char* s : {"a", "b", "c"}) v.emplace_back(s);
    return v;
}

TEST(LiveSend, ThroughTheLinkInOrderOrDropped) {
    using Sent = std::vector<std::pair<std::uint64_t, std::string>>;
    FakeLink link;
    live_net_send_all(&link, 7, three());
    EXPECT_EQ(link.sent, (Sent{{7, "a"}, {7, "b"}, {7, "c"}}));

    link.sent.clear();
    live_net_send_all(static_cast<FakeLink*>(nullptr), 7, three());  // no link: dropped, no fault
    live_net_send_opt(&link, 9, std::optional<Msg>{});
    EXPECT_TRUE(link.sent.empty());

    live_net_send_opt(&link, 9, std::optional<Msg>(Msg("d")));
    live_net_send_opt(static_cast<FakeLink*>(nullptr), 9, std::optional<Msg>(Msg("e")));
    live_net_send(&link, 2, Msg("f"));
    live_net_send(static_cast<FakeLink*>(nullptr), 2, Msg("g"));
    EXPECT_EQ(link.sent, (Sent{{9, "d"}, {2, "f"}}));
}

}  // namespace
}  // namespace zelto
