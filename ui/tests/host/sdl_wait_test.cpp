// Waiting for events under the offscreen video driver, whose events all come from SDL_PushEvent: the
// wait ends when one is pushed, from any thread, and sleeps meanwhile instead of looking every millisecond.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "zelto/ui/host/sdl_wait.hpp"

namespace zelto {
namespace {

class OffscreenEvents : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
        wake_ = SDL_RegisterEvents(1);
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {}
    }
    void TearDown() override { SDL_Quit(); }
    void push() const {
        SDL_Event e{};
        e.type = wake_;
        SDL_PushEvent(&e);
    }
    // The times this thread gave up the processor of its own accord: once for a wait that sleeps, about
    // once a millisecond for one that polls.
    static long yields() {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return u.ru_nvcsw;
    }
    // The thread is asleep in the kernel (its state in /proc is S): preempted it would read R, so
    // after it announced itself this means it is blocked in the wait.
    static bool blocked(pid_t tid) {
        std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
    }
    Uint32 wake_ = 0;
};

TEST_F(OffscreenEvents, AnEventPushedMeanwhileEndsTheWaitThatSleptUntilThen) {
    // Pushed by another thread once this one is blocked in the wait, well within the time allowed.
    std::atomic<pid_t> waiter{0};
    std::thread pusher([&] {
        while (waiter == 0) std::this_thread::yield();
        while (!blocked(waiter)) std::this_thread::yield();
        push();
    });
    const long before = yields();
    waiter = static_cast<pid_t>(::syscall(SYS_gettid));
    SDL_Event ev{};
    const int got = ui_sdl_wait_event(&ev, 20000);
    const long slept = yields() - before;
    pusher.join();
    ASSERT_EQ(got, 1);
    EXPECT_EQ(ev.type, wake_);
    EXPECT_LT(slept, 30) << "the wait looked at the queue over and over";
}

TEST_F(OffscreenEvents, EventsQueuedBeforeComeOutOneAWaitAndThenTheTimeRunsOut) {
    push();
    push();
    SDL_Event ev{};
    EXPECT_EQ(ui_sdl_wait_event(&ev, 20000), 1);
    EXPECT_EQ(ev.type, wake_);
    EXPECT_EQ(ui_sdl_wait_event(&ev, 20000), 1);
    EXPECT_EQ(ev.type, wake_);
    const long before = yields();
    EXPECT_EQ(ui_sdl_wait_event(&ev, 200), 0);
    EXPECT_LT(yields() - before, 30) << "the wait looked at the queue over and over";
    EXPECT_EQ(ui_sdl_wait_event(&ev, 0), 0);
}

}  // namespace
}  // namespace zelto
