#include <gtest/gtest.h>

#include <latch>

#include "zelto/collab_net/link/guest_handle.hpp"

namespace zelto {
namespace {

// A session thread that waits for its command and, when told, for a release before it ends.
struct Worker {
    std::shared_ptr<GuestChannel> commands = std::make_shared<GuestChannel>();
    std::latch release{1};
    std::atomic<bool> got_leave{false};

    GuestHandle start(bool hold) {
        GuestHandle h;
        h.commands = commands;
        h.thread = owned_thread_start(
            [this, hold] {
                auto c = commands->receive();
                got_leave = c && std::holds_alternative<guest_command::Leave>(*c);
                if (hold) release.wait();
            },
            "test-guest");
        return h;
    }
};

TEST(GuestHandle, DropSendsLeaveAndJoinsOnlyAFinishedThread) {
    {  // finished: joined at once, nothing handed back
        Worker w;
        GuestHandle h = w.start(false);
        (void)w.commands->send(guest_command::Leave{});
        h.thread->done->wait_until(std::chrono::steady_clock::now() + std::chrono::seconds(60));
        EXPECT_FALSE(guest_session_handle_drop(std::move(h)));
        EXPECT_TRUE(w.got_leave);
    }
    {  // still running: the Leave goes, the thread comes back unjoined and the drop doesn't wait
        Worker w;
        GuestHandle h = w.start(true);
        auto running = guest_session_handle_drop(std::move(h));
        ASSERT_TRUE(running);
        EXPECT_TRUE(running->thread.joinable());
        w.release.count_down();
        std::vector<OwnedThread> threads;
        threads.push_back(std::move(*running));
        owned_threads_join(threads, std::chrono::seconds(60), {});
        EXPECT_TRUE(threads.empty());
        EXPECT_TRUE(w.got_leave);
    }
    {  // a closed channel: the Leave is dropped, the rest as before
        Worker w;
        w.commands->close();
        GuestHandle h = w.start(false);
        h.thread->done->wait_until(std::chrono::steady_clock::now() + std::chrono::seconds(60));
        EXPECT_FALSE(guest_session_handle_drop(std::move(h)));
        EXPECT_FALSE(w.got_leave);
    }
    // No thread at all: nothing to join.
    EXPECT_FALSE(guest_session_handle_drop(GuestHandle{std::make_shared<GuestChannel>(), std::nullopt}));
}

// Past the bound each thread still running gets one warning and is joined all the same.
TEST(GuestHandle, JoiningPastTheBoundWarnsAndStillJoins) {
    std::latch release(1);
    std::vector<OwnedThread> threads;
    threads.push_back(owned_thread_start([] {}, "test-quick"));
    threads.push_back(owned_thread_start([&release] { release.wait(); }, "test-slow"));
    std::vector<std::string> warnings;
    bool released = false;  // the quick one may not have ended by the deadline either
    owned_threads_join(threads, std::chrono::milliseconds(0), [&](std::string_view, std::string_view line) {
        warnings.emplace_back(line);
        if (!std::exchange(released, true)) release.count_down();
    });
    EXPECT_TRUE(threads.empty());
    ASSERT_GE(warnings.size(), 1U);
    EXPECT_EQ(warnings.back(), "a network thread is still ending after 0 ms; waiting for it");
}

}  // namespace
}  // namespace zelto
