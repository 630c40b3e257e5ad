// Owned threads: named, and a failure of any kind in the body is counted under its kind, handed to the
// owner and never the program's end.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "zelto/base/internal_error.hpp"
#include "zelto/base/spawn_owned.hpp"

namespace zelto {
namespace {

TEST(SpawnOwned, AFailureOfAnyKindIsCountedAndAnsweredAndTheThreadIsNamed) {
    struct Case {
        std::function<void()> body;
        const char* kind;  // none: the body returns
    };
    for (const Case& c : std::vector<Case>{
             {[] {}, nullptr},
             {[] { zelto_assert(false, "a broken invariant"); }, "internal error"},
             {[] { throw std::bad_alloc(); }, "out of memory"},
             {[] { throw std::runtime_error("a reader's type error"); }, "exception"},
             {[] { throw 7; }, "unknown"},
         }) {
        const std::uint64_t before = c.kind ? owned_thread_failures(c.kind) : owned_thread_failures();
        std::string named;
        std::string answered = "(none)";
        auto t = spawn_owned(
            "zelto-owned-test-long-name",
            [&] {
                char name[16] = {};
                pthread_getname_np(pthread_self(), name, sizeof name);
                named = name;
                c.body();
            },
            [&](const ThreadFailure& f) { answered = std::string(f.kind); });
        ASSERT_TRUE(t) << t.error();
        t->join();
        EXPECT_EQ(named, "zelto-owned-tes") << "the system keeps 15 bytes";
        if (!c.kind) {
            EXPECT_EQ(answered, "(none)");
            EXPECT_EQ(owned_thread_failures(), before);
            continue;
        }
        EXPECT_EQ(answered, c.kind);
        EXPECT_EQ(owned_thread_failures(c.kind), before + 1) << c.kind;
    }
    // On the calling thread: the same guard, and an owner's answer that fails is swallowed too.
    EXPECT_TRUE(run_owned("here", [] {}));
    EXPECT_FALSE(run_owned("here", [] { throw std::bad_alloc(); }, [](const ThreadFailure&) { throw 1; }));
}

// The stoppable form: named and guarded the same, told to stop and joined when its handle goes.
TEST(SpawnOwned, AStoppableThreadIsAskedToStopAndJoinedWhenItsHandleGoes) {
    std::atomic<bool> stopped{false};
    std::string named;
    {
        auto t = spawn_owned_stoppable("zelto-stoppable", [&](std::stop_token stop) {
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            named = name;
            while (!stop.stop_requested()) std::this_thread::yield();
            stopped = true;
        });
        ASSERT_TRUE(t) << t.error();
    }
    EXPECT_TRUE(stopped.load()) << "the handle's end waits for the body";
    EXPECT_EQ(named, "zelto-stoppable");

    const std::uint64_t before = owned_thread_failures("internal error");
    std::string answered;
    {
        auto t = spawn_owned_stoppable(
            "zelto-stoppable", [](std::stop_token) { zelto_assert(false, "a broken invariant"); },
            [&](const ThreadFailure& f) { answered = f.what; });
        ASSERT_TRUE(t) << t.error();
    }
    EXPECT_NE(answered.find("a broken invariant"), std::string::npos);
    EXPECT_EQ(owned_thread_failures("internal error"), before + 1);
}

}  // namespace
}  // namespace zelto
