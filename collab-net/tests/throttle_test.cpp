#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "zelto/collab_net/throttle.hpp"

using namespace zelto;
using namespace std::chrono_literals;

namespace {

const NetInstant t0{std::chrono::seconds(1000)};

}  // namespace

TEST(Throttle, LetsTheNewestValueThroughOncePerInterval) {
    Throttle<std::string> t;
    EXPECT_EQ(throttle_offer(t, std::string("first"), t0), "first");
    EXPECT_EQ(throttle_offer(t, std::string("second"), t0 + 10ms), std::nullopt);
    EXPECT_EQ(throttle_offer(t, std::string("third"), t0 + 20ms), std::nullopt);
    EXPECT_EQ(throttle_deadline(t, t0 + 20ms), t0 + 33ms);
    EXPECT_EQ(throttle_poll(t, t0 + 32ms), std::nullopt);
    EXPECT_EQ(throttle_poll(t, t0 + 33ms), "third");
    EXPECT_EQ(throttle_poll(t, t0 + 100ms), std::nullopt);  // the second is never sent
    EXPECT_EQ(throttle_deadline(t, t0 + 100ms), std::nullopt);
    EXPECT_EQ(*t.last_sent, t0 + 33ms);
}

TEST(Throttle, EdgesOfTheInterval) {
    Throttle<int> t;
    EXPECT_EQ(throttle_offer(t, 1, t0), 1);
    EXPECT_EQ(throttle_offer(t, 2, t0 + 5ms), std::nullopt);
    // Exactly one interval later: out at once, and the held value is dropped for good.
    EXPECT_EQ(throttle_offer(t, 3, t0 + 33ms), 3);
    EXPECT_EQ(throttle_poll(t, t0 + 500ms), std::nullopt);
    // A clock that runs backwards counts as no time passed.
    EXPECT_EQ(throttle_offer(t, 4, t0), std::nullopt);
    EXPECT_EQ(throttle_poll(t, t0 + 66ms), 4);
    // Polling with nothing held changes nothing.
    const auto before = t.last_sent;
    EXPECT_EQ(throttle_poll(t, t0 + 1s), std::nullopt);
    EXPECT_EQ(t.last_sent, before);
    Throttle<int> fresh;
    EXPECT_EQ(throttle_deadline(fresh, t0), std::nullopt);
}

TEST(Throttle, SessionMapsTakeDueValuesInClientOrder) {
    std::vector<ThrottleMap<int>> sessions(2);
    EXPECT_EQ(throttles_next_deadline<int>(sessions, [](const ThrottleMap<int>& m) -> const auto& { return m; }, t0),
              std::nullopt);
    for (std::uint32_t c : {9U, 2U, 5U}) (void)throttle_offer(sessions[0][c], 0, t0 + std::chrono::milliseconds(c));
    (void)throttle_offer(sessions[0][9], 90, t0 + 10ms);
    (void)throttle_offer(sessions[0][2], 20, t0 + 11ms);
    (void)throttle_offer(sessions[1][1], 0, t0 + 1ms);
    (void)throttle_offer(sessions[1][1], 10, t0 + 2ms);
    EXPECT_EQ(throttles_next_deadline<int>(sessions, [](const ThrottleMap<int>& m) -> const auto& { return m; }, t0),
              t0 + 1ms + 33ms);
    const auto due = throttles_take_due(sessions[0], t0 + 1s);
    const std::vector<std::pair<std::uint32_t, int>> want = {{2, 20}, {9, 90}};
    EXPECT_EQ(due, want);
}
