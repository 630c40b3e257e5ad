#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "zelto/collab_net/hub/conn_outbox.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"

using namespace zelto;

namespace {

ByteCounter outbox_counter() { return std::make_shared<std::atomic<std::uint64_t>>(0); }

SharedFrame frame(std::size_t n) { return std::make_shared<const std::vector<std::uint8_t>>(n, 0x2A); }

// Outboxes of one hub: `conn` bytes a connection, `group` a group, `hub` in all.
struct Budgets {
    std::uint64_t conn = 100, group = 1000, hub = 10000;
    ByteCounter hub_queued = outbox_counter();

    ConnOutbox make(const ByteCounter& group_queued, std::size_t capacity = 8) const {
        net::NetLimits l;
        l.outbox_capacity = capacity;
        l.queued_budget_per_connection = conn;
        l.queued_budget_per_address = group;
        l.queued_budget_total = hub;
        return ConnOutbox::make(l, group_queued, hub_queued);
    }
};

void drain(const ConnOutbox& o) {
    while (o.queue->try_receive()) {
    }
}

// What a writer would put on the wire, in order: "frame", "refused {text}", "close {code} {reason}".
std::vector<std::string> outbox_sent(const ConnOutbox& o) {
    std::vector<std::string> out;
    const auto say = [&out](const SharedFrame& f) {
        const auto m = wire_decode_server_msg(*f, 1U << 20);
        const auto* r = m ? std::get_if<Refused>(&*m) : nullptr;
        out.push_back(r ? "refused " + r->reason : "frame");
    };
    while (auto item = o.queue->try_receive()) {
        if (const auto* f = std::get_if<writer_item::Frame>(&*item)) {
            say(f->bytes);
            continue;
        }
        const auto& c = std::get<writer_item::Close>(*item);
        if (c.last) say(c.last);
        out.push_back(fmt::format("close {} {}", c.code.value_or(0), c.reason));
    }
    return out;
}

}  // namespace

TEST(ConnOutbox, EmptyConnectionTakesOneOversizeFrame) {
    Budgets b;
    const ConnOutbox o = b.make(outbox_counter());
    BroadcastCharges first;
    EXPECT_EQ(o.push(frame(500), first, false), PushResult::queued);
    BroadcastCharges second;
    EXPECT_EQ(o.push(frame(1), second, false), PushResult::over_budget);
    drain(o);
    BroadcastCharges third;
    EXPECT_EQ(o.push(frame(1), third, false), PushResult::queued);
}

TEST(ConnOutbox, AFrameToManyCountsOnceAGroupUntilTheLastHasIt) {
    Budgets b;
    const ByteCounter group = outbox_counter();
    std::vector<ConnOutbox> conns;
    for (int i = 0; i < 10; ++i) conns.push_back(b.make(group));
    {
        BroadcastCharges charges;
        const SharedFrame f = frame(60);
        for (const auto& o : conns) EXPECT_EQ(o.push(f, charges, false), PushResult::queued);
        EXPECT_EQ(group->load(), 60U);
        EXPECT_EQ(b.hub_queued->load(), 60U);
        for (std::size_t i = 0; i < 9; ++i) drain(conns[i]);
        EXPECT_EQ(group->load(), 60U);
    }
    // The caller's record is gone; the tenth still holds the frame.
    EXPECT_EQ(group->load(), 60U);
    drain(conns[9]);
    EXPECT_EQ(group->load(), 0U);
    EXPECT_EQ(b.hub_queued->load(), 0U);
}

TEST(ConnOutbox, GroupAndHubBudgets) {
    Budgets b;
    b.group = 100;
    b.hub = 150;
    const ByteCounter group = outbox_counter();
    const ConnOutbox one = b.make(group);
    const ConnOutbox two = b.make(group);
    {
        // The group holds 80 already: another connection of it can't add 30.
        BroadcastCharges c1;
        EXPECT_EQ(one.push(frame(80), c1, false), PushResult::queued);
        BroadcastCharges c2;
        EXPECT_EQ(two.push(frame(30), c2, false), PushResult::over_budget);
        EXPECT_EQ(two.queued->load(), 0U);
        // A welcome isn't charged to the group at all.
        BroadcastCharges welcome;
        welcome.skip_groups = true;
        EXPECT_EQ(two.push(frame(30), welcome, false), PushResult::queued);
        EXPECT_EQ(group->load(), 80U);
        EXPECT_EQ(b.hub_queued->load(), 110U);
    }
    drain(one);
    drain(two);
    {
        // The hub has no empty-count exception; with skip-hub-budget the frame goes and is counted.
        const ConnOutbox solo = b.make(outbox_counter());
        BroadcastCharges c;
        EXPECT_EQ(solo.push(frame(200), c, false), PushResult::hub_full);
        EXPECT_EQ(solo.queued->load(), 0U);
        EXPECT_EQ(solo.push(frame(200), c, true), PushResult::queued);
        EXPECT_EQ(b.hub_queued->load(), 200U);
    }
}

TEST(ConnOutbox, FullOrClosedQueueLeavesNothingCharged) {
    Budgets b;
    const ConnOutbox o = b.make(outbox_counter(), 4);
    for (int i = 0; i < 4; ++i) {
        BroadcastCharges c;
        EXPECT_EQ(o.push(frame(10), c, false), PushResult::queued);
    }
    {
        BroadcastCharges c;
        EXPECT_EQ(o.push(frame(10), c, false), PushResult::over_budget);
    }
    EXPECT_EQ(o.queued->load(), 40U);
    EXPECT_EQ(b.hub_queued->load(), 40U);
    o.queue->close();
    drain(o);
    {
        BroadcastCharges c;
        EXPECT_EQ(o.push(frame(10), c, false), PushResult::closed);
        EXPECT_EQ(o.queued->load(), 0U);
    }
    // The broadcast's record let go of its charge too.
    EXPECT_EQ(b.hub_queued->load(), 0U);
}

// A refused peer gets its reason and then the close, with nothing between: not what another
// thread queues meanwhile, and not a refusal whose close found the queue full.
TEST(ConnOutbox, ARefusalIsFollowedByItsClose) {
    Budgets b;
    b.conn = b.group = b.hub = 1U << 20;
    {
        const ConnOutbox o = b.make(outbox_counter(), 4);
        for (int i = 0; i < 3; ++i) {
            BroadcastCharges c;
            ASSERT_EQ(o.push(frame(10), c, false), PushResult::queued);
        }
        o.refuse("go away");
        EXPECT_EQ(outbox_sent(o), (std::vector<std::string>{"frame", "frame", "frame", "refused go away", "close 1008 go away"}));
    }
    {
        const ConnOutbox o = b.make(outbox_counter(), 4);
        for (int i = 0; i < 4; ++i) {
            BroadcastCharges c;
            ASSERT_EQ(o.push(frame(10), c, false), PushResult::queued);
        }
        o.refuse("go away");
        EXPECT_EQ(outbox_sent(o), (std::vector<std::string>{"frame", "frame", "frame", "frame"}));
    }
    // The hub's loop may queue a frame for the connection while its reader refuses it.
    for (int round = 0; round < 200; ++round) {
        const ConnOutbox o = b.make(outbox_counter(), 1U << 16);
        std::atomic<bool> refused{false};
        std::atomic<int> pushed{0};
        std::thread other([&] {
            for (int i = 0; i < 4000 && !refused.load(); ++i) {
                BroadcastCharges c;
                (void)o.push(frame(1), c, false);
                pushed.fetch_add(1);
            }
        });
        // Refused while the other is pushing.
        while (pushed.load() < 10) std::this_thread::yield();
        o.refuse("go away");
        refused.store(true);
        other.join();
        const auto sent = outbox_sent(o);
        const auto at = std::find(sent.begin(), sent.end(), "refused go away");
        ASSERT_NE(at, sent.end());
        ASSERT_NE(at + 1, sent.end());
        ASSERT_EQ(at[1], "close 1008 go away") << "round " << round;
    }
}
