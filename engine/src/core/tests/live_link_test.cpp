#include <gtest/gtest.h>

#include "fake_net_link.hpp"
#include "zelto/engine/live_state.hpp"

using namespace zelto;

// The live state holds the one link; its other owners share it, so a session started through one is
// the session every owner sees.
TEST(LiveStateLink, OwnersShareTheOneLinkAndItsEvents) {
    LiveState live;
    EXPECT_EQ(live.link, nullptr);  // no link: live collaboration is off
    auto fake = std::make_shared<test::FakeNetworkLink>();
    live.link = fake;
    const std::shared_ptr<NetworkLink> other = live.link.shared();
    ASSERT_EQ(other.get(), fake.get());

    ASSERT_TRUE(other->join(3, "zelto://join?host=127.0.0.1:47900&file=f&token=t", "Ann"));
    EXPECT_EQ(fake->joined.at(3), "zelto://join?host=127.0.0.1:47900&file=f&token=t");
    fake->queue(3, net_event::Status{status::Live{}});
    fake->queue(0, net_event::Answer{9, response::Library{std::unexpected(NetError{NetErrorKind::connection, "gone"})}});
    auto events = live.link->poll_events();
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].first, 3U);
    EXPECT_EQ(events[1].first, 0U);
    EXPECT_TRUE(live.link->poll_events().empty());  // each event once

    fake->refuse = "can't start the connection: no threads";
    EXPECT_EQ(live.link->join(4, "x", "Ann").error().text, "can't start the connection: no threads");
    live.link->close_session(3);
    EXPECT_EQ(fake->closed, (std::vector<std::uint64_t>{3}));
}
