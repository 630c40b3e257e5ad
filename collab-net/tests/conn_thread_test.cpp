// A hub's connection threads run on the small stacks chosen for them, not the platform's 8 MiB:
// 64 connections reserve what they use.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <string>

#include "hub/conn_thread.hpp"
#include "zelto/base/sanitizers.hpp"

namespace zelto {
namespace {

// The stack size and the name the running thread sees.
struct Seen {
    std::size_t stack = 0;
    std::string name;
};

Seen seen_by(std::size_t stack, const char* name) {
    Seen seen;
    ConnThread t(stack, name, [&seen] {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            (void)pthread_attr_getstacksize(&attr, &seen.stack);
            pthread_attr_destroy(&attr);
        }
        char buf[16] = {};
        (void)pthread_getname_np(pthread_self(), buf, sizeof buf);
        seen.name = buf;
    });
    EXPECT_TRUE(t.joinable());
    t.join();
    EXPECT_FALSE(t.joinable());
    return seen;
}

TEST(ConnThread, ReaderAndWriterRunOnTheirOwnStacks) {
    for (const auto& [stack, name] : {std::pair{kConnReaderStack, "live-conn"}, std::pair{kConnWriterStack, "live-write"}}) {
        SCOPED_TRACE(name);
        const Seen seen = seen_by(stack, name);
#if defined(ZELTO_ASAN) || defined(ZELTO_TSAN)
        // The sanitizers may raise a small stack to a floor of their own.
        EXPECT_GE(seen.stack, stack);
#else
        EXPECT_EQ(seen.stack, stack);
        EXPECT_LT(seen.stack, std::size_t{8} << 20);
#endif
        EXPECT_EQ(seen.name, name);
    }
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
