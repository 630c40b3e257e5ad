/*
 * Checks the event queue between network threads and the engine, and the bounded channel that
 * carries values between two threads. In the inbox tests, events go in through push and
 * set_presence and come out in one drain, which leaves the inbox empty. The tests pin the order of
 * that drain, what is given up when the queue is full, and how often the waker runs. The channel
 * tests pin blocking, closing and deadlines; values queued before a close can still be received
 * after it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "zelto/collab_net/channel.hpp"
#include "zelto/collab_net/inbox.hpp"

using namespace zelto;

namespace {

// The number is both the client id and the text, so a test can tell from the ids which signals
// survived.
NetEvent signal(std::uint32_t n) { return net_event::Signal{n, PeerSignal{"chat", std::to_string(n)}}; }
NetEvent batch(std::uint64_t seq) { return net_event::Server{ServerChanges{Accepted{seq, 1, seq, {}}}}; }

// The callbacks capture copies of the shared pointers, so they keep the counters alive themselves.
// Both pointers must stay declared above the handle: members are initialised in declaration order,
// and the handle's initialiser copies them.
struct Counted {
    std::shared_ptr<std::atomic<int>> wakes = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::vector<std::string>> warnings = std::make_shared<std::vector<std::string>>();
    InboxHandle handle{[w = wakes] { ++*w; },
                       [ws = warnings](std::string_view target, std::string_view line) {
                           ws->push_back(std::string(target) + " " + std::string(line));
                       }};
};

}  // namespace

// Ids 1 to 10001 go into a queue of 10000, so id 1 is dropped and the drain runs from 2 to 10001.
// The push that overflows still wakes the engine.
TEST(Inbox, DropsTheOldestOnceFull) {
    Counted c;
    for (std::uint32_t i = 1; i <= kInboxLimit + 1; ++i) c.handle.push(signal(i));
    const auto events = c.handle.drain();
    ASSERT_EQ(events.size(), kInboxLimit);
    EXPECT_EQ(std::get<net_event::Signal>(events.front()).client_id, 2U);
    EXPECT_EQ(std::get<net_event::Signal>(events.back()).client_id, kInboxLimit + 1);
    ASSERT_EQ(c.warnings->size(), 1U);
    EXPECT_EQ(c.warnings->front(), "zelto_collab_net::inbox live session: 10000 events not taken; dropping the oldest");
    EXPECT_EQ(*c.wakes, static_cast<int>(kInboxLimit + 1));
    EXPECT_TRUE(c.handle.drain().empty());
}

// Presence is kept apart from the queue, one value per client, and is drained after it in client
// id order: 4 comes before 7 although 7 was set first. Client 7 moves over pages 1, 2 and 3, and
// page 3 is what remains.
TEST(Inbox, PresenceIsTheLatestPerClientAfterTheQueue) {
    Counted c;
    PeerPresence p;
    for (NodeId page : {1, 2, 3}) {
        p.cursor = PresenceCursor{page, 0, 0};
        c.handle.set_presence(7, p);
    }
    p.cursor = PresenceCursor{9, 0, 0};
    c.handle.set_presence(4, p);
    c.handle.set_presence(5, p);
    c.handle.push(net_event::PeerLeft{5});  // its presence goes with it
    c.handle.push(signal(1));
    const auto events = c.handle.drain();
    ASSERT_EQ(events.size(), 4U);
    EXPECT_EQ(std::get<net_event::PeerLeft>(events[0]).client_id, 5U);
    EXPECT_TRUE(std::holds_alternative<net_event::Signal>(events[1]));
    EXPECT_EQ(std::get<net_event::Presence>(events[2]).client_id, 4U);
    EXPECT_EQ(std::get<net_event::Presence>(events[3]).client_id, 7U);
    EXPECT_EQ(std::get<net_event::Presence>(events[3]).presence.cursor->page, 3U);
    // Three updates for client 7, one each for 4 and 5, and two pushes make 7 wakes; a replaced
    // presence still counts.
    EXPECT_EQ(*c.wakes, 7);  // drains wake no one
}

TEST(Inbox, OverflowKeepsWhatCannotBeHadAgain) {
    Counted c;
    c.handle.push(net_event::Published{PublishedFile{"s", "f", "F", "e", "v", std::string("owner-token"), std::nullopt}});
    c.handle.push(net_event::Answer{42, response::Library{manage::library::Empty{}}});
    c.handle.push(net_event::Ended{"The host ended the session"});
    // Odd numbers are batches and even ones signals, 10000 of each, on top of the three events
    // that must survive. A lost batch leaves a gap that later edits can't bridge, so the queued
    // batches give way to a single failed status.
    for (std::uint64_t i = 1; i <= 20'000; ++i) c.handle.push(i % 2 ? batch(i) : signal(static_cast<std::uint32_t>(i)));
    const auto events = c.handle.drain();
    // The extra one leaves room for the failed status on top of a full queue.
    EXPECT_LE(events.size(), kInboxLimit + 1);
    int failures = 0, batches = 0;
    bool owner = false, answer = false, ended = false;
    for (const NetEvent& e : events) {
        if (const auto* s = std::get_if<net_event::Status>(&e)) {
            EXPECT_EQ(std::get<status::Failed>(s->status).reason, "the app fell behind the live session; join again");
            ++failures;
        }
        batches += std::holds_alternative<net_event::Server>(e);
        if (const auto* p = std::get_if<net_event::Published>(&e)) owner = p->file.owner == "owner-token";
        if (const auto* a = std::get_if<net_event::Answer>(&e)) answer = a->request == 42;
        ended = ended || std::holds_alternative<net_event::Ended>(e);
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(batches, 0);
    EXPECT_TRUE(owner);
    EXPECT_TRUE(answer);
    EXPECT_TRUE(ended);
    // The session stays failed: later batches are not delivered out of their order.
    c.handle.push(batch(30'000));
    EXPECT_TRUE(c.handle.drain().empty());
}

// The link's own events come first under id 0, then the sessions in rising id order, though they
// are passed here as 5 and then 3.
TEST(Inbox, PollPairsEventsWithTheirSession) {
    InboxHandle link, a, b;
    EXPECT_TRUE(poll_events(link, {}).empty());
    b.push(signal(1));
    a.push(signal(2));
    link.push(net_event::Answer{7, response::PluginDirectory{std::unexpected(NetError{NetErrorKind::local, "no"})}});
    const auto all = poll_events(link, {{5, b}, {3, a}});
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(all[0].first, 0U);
    EXPECT_EQ(all[1].first, 3U);
    EXPECT_EQ(all[2].first, 5U);
}

TEST(Inbox, ThreadsPushWhileTheEngineDrains) {
    InboxHandle inbox;
    constexpr int kEach = 2000;
    // Three parties: both pushing threads and this one, so that pushes and drains overlap.
    std::latch start(3);
    std::vector<NetEvent> got;
    {
        std::jthread one([&] {
            start.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) inbox.push(signal(1));
        });
        std::jthread two([&] {
            start.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) inbox.push(signal(2));
        });
        start.arrive_and_wait();
        for (int i = 0; i < 100; ++i)
            for (NetEvent& e : inbox.drain()) got.push_back(std::move(e));
    }
    for (NetEvent& e : inbox.drain()) got.push_back(std::move(e));
    // The inner block has joined both threads before the last drain, so nothing can arrive after
    // it. All 4000 events fit under the limit of 10000, so none may be missing however the threads
    // are scheduled.
    EXPECT_EQ(got.size(), 2U * kEach);
}

TEST(Channel, CarriesValuesBetweenTwoThreadsAndCloses) {
    Channel<int> ch(4);
    std::latch sent_all(1);
    std::vector<int> received;
    {
        std::jthread producer([&] {
            for (int i = 0; i < 100; ++i) EXPECT_TRUE(ch.send(i));  // waits for room past four
            sent_all.count_down();
        });
        std::jthread consumer([&] {
            while (auto v = ch.receive()) received.push_back(*v);
        });
        // Closing earlier would make a waiting send fail. Up to four values may still be queued at
        // this point, and the consumer must get them before its loop ends. Without the close,
        // joining the consumer would hang.
        sent_all.wait();
        ch.close();
    }
    ASSERT_EQ(received.size(), 100U);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(received[static_cast<std::size_t>(i)], i);
    EXPECT_FALSE(ch.send(1));
    EXPECT_FALSE(ch.try_send(1));
    EXPECT_EQ(ch.receive(), std::nullopt);
}

TEST(Channel, BoundsAndDeadlines) {
    Channel<int> ch(1);
    EXPECT_TRUE(ch.try_send(1));
    EXPECT_FALSE(ch.try_send(2));
    EXPECT_EQ(ch.try_receive(), 1);
    EXPECT_EQ(ch.try_receive(), std::nullopt);
    // A deadline already passed returns at once.
    EXPECT_EQ(ch.receive_until(std::chrono::steady_clock::now()), std::nullopt);
    // The slot is free again after the receive above, so this value goes in and is still there
    // when the channel closes.
    ch.try_send(3);
    ch.close();
    EXPECT_EQ(ch.receive(), 3);  // sent before the close
    EXPECT_EQ(ch.receive(), std::nullopt);
}
