// A hub's connection threads run on the small stacks chosen for them, not the platform's 8 MiB:
// 64 connections reserve what they use.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <latch>
#include <string>
#include <vector>

#include "hub/conn_thread.hpp"
#include "zelto/base/sanitizers.hpp"

namespace zelto {
namespace {

// The stack the running thread sees (its lowest address and size), a local of its own and its name.
struct Seen {
    std::uintptr_t low = 0;
    std::size_t stack = 0;
    std::uintptr_t local = 0;
    std::string name;
    bool holds_local() const { return local >= low && local < low + stack; }
};

Seen look_from_here() {
    Seen seen;
    volatile int here = 0;
    seen.local = reinterpret_cast<std::uintptr_t>(&here);
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* low = nullptr;
        (void)pthread_attr_getstack(&attr, &low, &seen.stack);
        seen.low = reinterpret_cast<std::uintptr_t>(low);
        pthread_attr_destroy(&attr);
    }
    char buf[16] = {};
    (void)pthread_getname_np(pthread_self(), buf, sizeof buf);
    seen.name = buf;
    return seen;
}

// Threads of these stack sizes, all alive at once while each looks at its stack.
std::vector<Seen> seen_together(const std::vector<std::pair<std::size_t, const char*>>& asked) {
    std::vector<Seen> seen(asked.size());
    std::latch all_looked(static_cast<std::ptrdiff_t>(asked.size()));
    std::vector<ConnThread> threads;
    for (std::size_t i = 0; i < asked.size(); ++i)
        threads.emplace_back(asked[i].first, asked[i].second, [&seen, &all_looked, i] {
            seen[i] = look_from_here();
            all_looked.arrive_and_wait();
        });
    for (ConnThread& t : threads) {
        EXPECT_TRUE(t.joinable());
        t.join();
        EXPECT_FALSE(t.joinable());
    }
    return seen;
}

TEST(ConnThread, ReaderAndWriterRunOnTheirOwnStacks) {
    // What the platform adds to every thread's stack besides the size asked (the static thread-local
    // storage, and under a sanitizer its floor), from a thread that asks for the least.
    const auto least = static_cast<std::size_t>(PTHREAD_STACK_MIN);
    const std::vector<Seen> probe = seen_together({{least, "probe"}});
    ASSERT_GE(probe[0].stack, least);
    const std::size_t added = probe[0].stack - least;

    const std::vector<Seen> seen = seen_together({{kConnReaderStack, "live-conn"}, {kConnWriterStack, "live-write"}});
    const Seen main_thread = look_from_here();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const std::size_t asked = i == 0 ? kConnReaderStack : kConnWriterStack;
        SCOPED_TRACE(seen[i].name);
        EXPECT_TRUE(seen[i].holds_local()) << "the thread runs on another stack than it reports";
        EXPECT_GE(seen[i].stack, asked);
        // The C library hands a new thread the stack of one that ended when it is at most four times the
        // size wanted: a writer may run on a reader's old stack, a reader on a default thread's.
        EXPECT_LE(seen[i].stack, 4 * (asked + added)) << "far more than asked";
#if !defined(ZELTO_ASAN) && !defined(ZELTO_TSAN)
        // The sanitizers' frames need a reader's stack as large as the platform's.
        EXPECT_LT(seen[i].stack, std::size_t{8} << 20) << "the platform's 8 MiB";
#endif
        const bool apart_from_main =
            seen[i].low + seen[i].stack <= main_thread.low || main_thread.low + main_thread.stack <= seen[i].low;
        EXPECT_TRUE(apart_from_main) << "on the main thread's stack";
    }
    EXPECT_EQ(seen[0].name, "live-conn");
    EXPECT_EQ(seen[1].name, "live-write");
    const bool apart = seen[0].low + seen[0].stack <= seen[1].low || seen[1].low + seen[1].stack <= seen[0].low;
    EXPECT_TRUE(apart) << "the reader's and the writer's stacks overlap";

    // Moved, the thread is joined through its new owner.
    std::atomic<bool> ran{false};
    ConnThread a(kConnWriterStack, "live-write", [&ran] { ran = true; });
    ConnThread b = std::move(a);
    EXPECT_FALSE(a.joinable());
    b.join();
    EXPECT_TRUE(ran.load());
}

}  // namespace
}  // namespace zelto
