#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "zelto/collab_net/hub/broadcast_log.hpp"

using namespace zelto;

namespace {

ByteCounter counter() { return std::make_shared<std::atomic<std::uint64_t>>(0); }

SharedFrame frame(std::string_view text) { return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end()); }

WriterItem own(std::string_view text) { return writer_item::Frame{frame(text), nullptr, nullptr, ByteCharge{}}; }

// What a feed gives now, frames as text, a close as "close".
std::vector<std::string> drain(ConnFeed& f) {
    std::vector<std::string> out;
    while (auto item = f.try_receive()) {
        if (const auto* fr = std::get_if<writer_item::Frame>(&*item))
            out.emplace_back(fr->bytes->begin(), fr->bytes->end());
        else
            out.emplace_back("close");
    }
    return out;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(BroadcastLog, AFeedSeesItsOwnFramesAndTheLogInTheOrderTheyWereMade) {
    const ByteCounter hub = counter();
    auto log = std::make_shared<BroadcastLog>(hub);
    auto a = std::make_shared<ConnFeed>();
    auto b = std::make_shared<ConnFeed>();
    auto late = std::make_shared<ConnFeed>();
    auto outsider = std::make_shared<ConnFeed>();  // never subscribed: its own frames only
    a->subscribe(log, 1);
    b->subscribe(log, 2);
    ASSERT_TRUE(a->try_send(own("welcome a")));
    log->append(frame("x"), 0);
    ASSERT_TRUE(a->try_send(own("ack a")));
    log->append(frame("from a"), 1);  // not back to its sender
    late->subscribe(log, 3);
    ASSERT_TRUE(late->try_send(own("welcome late")));
    log->append(frame("y"), 0);
    ASSERT_TRUE(outsider->try_send(own("pong")));

    EXPECT_EQ(drain(*a), (Texts{"welcome a", "x", "ack a", "y"}));
    EXPECT_EQ(drain(*b), (Texts{"x", "from a", "y"}));
    EXPECT_EQ(drain(*late), (Texts{"welcome late", "y"}));
    EXPECT_EQ(drain(*outsider), (Texts{"pong"}));
    EXPECT_EQ(log->held(), 0U);
    EXPECT_EQ(hub->load(), 0U);
}

TEST(BroadcastLog, AnEntryIsHeldUntilEveryFeedThatCanReadItHasPassedIt) {
    const ByteCounter hub = counter();
    auto log = std::make_shared<BroadcastLog>(hub);
    auto fast = std::make_shared<ConnFeed>();
    auto slow = std::make_shared<ConnFeed>();
    fast->subscribe(log, 1);
    slow->subscribe(log, 2);
    for (const char* t : {"aa", "bbb", "c"}) log->append(frame(t), 0);
    EXPECT_EQ(log->end_bytes(), 6U);
    (void)drain(*fast);
    EXPECT_EQ(log->held(), 3U);
    EXPECT_EQ(hub->load(), 6U);
    EXPECT_EQ(slow->log_read(), 0U);
    ASSERT_TRUE(slow->try_receive());
    EXPECT_EQ(slow->log_read(), 1U);
    EXPECT_EQ(slow->log_read_bytes(), 2U);
    EXPECT_EQ(log->held(), 2U);
    EXPECT_EQ(hub->load(), 4U);

    // Cut before the third: the second still goes, the third is given back at once.
    slow->close_at(2);
    EXPECT_EQ(hub->load(), 3U);
    log->append(frame("dddd"), 0);  // for the fast one alone
    EXPECT_EQ(drain(*slow), (Texts{"bbb"}));
    EXPECT_EQ(log->held(), 1U);
    EXPECT_EQ(drain(*fast), (Texts{"dddd"}));
    EXPECT_EQ(hub->load(), 0U);

    // A feed that goes away unread lets go of what it held.
    log->append(frame("e"), 0);
    EXPECT_EQ(hub->load(), 1U);
    fast.reset();
    EXPECT_EQ(log->held(), 0U);
    EXPECT_EQ(hub->load(), 0U);
}

TEST(BroadcastLog, ClosingKeepsWhatWaitsAndTheCloseComesAfterIt) {
    auto log = std::make_shared<BroadcastLog>(counter());
    auto f = std::make_shared<ConnFeed>(3);
    f->subscribe(log, 1);
    log->append(frame("a"), 0);
    log->append(frame("b"), 0);
    ASSERT_TRUE(f->try_send(own("c")));
    EXPECT_FALSE(f->try_send(own("full")));  // the log's two and its own one fill three
    ASSERT_TRUE(f->try_receive());
    ASSERT_TRUE(f->try_send(writer_item::Close{1001, "bye", nullptr}));
    f->close();
    EXPECT_FALSE(f->try_send(own("late")));
    log->append(frame("after close"), 0);
    EXPECT_EQ(drain(*f), (Texts{"b", "c", "close"}));
    EXPECT_FALSE(f->receive());  // closed and empty: the writer ends
    EXPECT_EQ(log->held(), 0U);
}

// A writer asleep on its feed wakes for a log entry, its own frame and the close.
TEST(BroadcastLog, AWaitingWriterWakesForEachKindOfNews) {
    auto log = std::make_shared<BroadcastLog>(counter());
    std::vector<std::shared_ptr<ConnFeed>> feeds;
    std::vector<std::vector<std::string>> got(4);
    for (std::uint32_t i = 0; i < 4; ++i) {
        feeds.push_back(std::make_shared<ConnFeed>());
        feeds.back()->subscribe(log, i + 1);
    }
    std::vector<std::thread> writers;
    for (std::size_t i = 0; i < feeds.size(); ++i)
        writers.emplace_back([&, i] {
            while (auto item = feeds[i]->receive()) {
                if (const auto* fr = std::get_if<writer_item::Frame>(&*item))
                    got[i].emplace_back(fr->bytes->begin(), fr->bytes->end());
            }
        });
    constexpr int kEntries = 2000;
    for (int n = 0; n < kEntries; ++n) {
        log->append(frame(std::to_string(n)), static_cast<std::uint32_t>(n % 5));
        if (n % 100 == 0) {
            EXPECT_TRUE(feeds[0]->try_send(own("own")));
        }
    }
    for (auto& f : feeds) f->close();
    for (auto& t : writers) t.join();
    for (std::uint32_t i = 0; i < 4; ++i) {
        std::vector<std::string> want;
        for (int n = 0; n < kEntries; ++n) {
            if (static_cast<std::uint32_t>(n % 5) != i + 1) want.push_back(std::to_string(n));
            if (i == 0 && n % 100 == 0) want.emplace_back("own");
        }
        EXPECT_EQ(got[i], want) << "feed " << i;
    }
    EXPECT_EQ(log->held(), 0U);
}

// A writer that doesn't block asks to be told: each kind of news tells it once, and it is told nothing
// when something already waits (it must take that first).
TEST(BroadcastLog, AWriterThatDoesntBlockIsToldOfEachKindOfNewsOnce) {
    struct Case {
        const char* name;
        std::function<void(BroadcastLog&, ConnFeed&)> news;
        Texts then;
    };
    const std::vector<Case> cases{
        {"its own frame", [](BroadcastLog&, ConnFeed& f) { EXPECT_TRUE(f.try_send(own("a"))); }, {"a"}},
        {"a log entry", [](BroadcastLog& l, ConnFeed&) { (void)l.append(frame("b"), 0); }, {"b"}},
        {"a close", [](BroadcastLog&, ConnFeed& f) { f.close(); }, {}},
        {"a close at a position", [](BroadcastLog& l, ConnFeed& f) { f.close_at(l.end()); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<BroadcastLog>(counter());
        auto f = std::make_shared<ConnFeed>();
        f->subscribe(log, 1);
        int told = 0;
        ASSERT_TRUE(f->when_ready([&told] { ++told; }));
        EXPECT_EQ(told, 0);
        c.news(*log, *f);
        EXPECT_EQ(told, 1);
        // Told once: the news after it reaches no one until it asks again.
        EXPECT_TRUE(f->try_send(own("later")) || f->closed());
        EXPECT_EQ(told, 1);
        Texts want = c.then;
        if (!f->closed()) want.emplace_back("later");
        EXPECT_EQ(drain(*f), want);
    }
    // Something waiting already: no wake-up is kept, the writer takes what waits.
    auto f = std::make_shared<ConnFeed>();
    ASSERT_TRUE(f->try_send(own("waiting")));
    EXPECT_FALSE(f->when_ready([] { ADD_FAILURE() << "told of what already waited"; }));
    f->close();
    EXPECT_FALSE(f->when_ready([] { ADD_FAILURE() << "told after the close"; }));
}
