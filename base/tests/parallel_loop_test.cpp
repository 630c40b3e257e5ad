// Parallel loops: every item runs once, pieces keep to their grain, either way of waiting, a failing
// piece's error reaches the caller once the loop has stopped, and the pool's limit is kept. Under the
// thread sanitizer the loops run on threads of their own: this checks that form there.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "zelto/base/parallel_loop.hpp"

namespace zelto {
namespace {

TEST(ParallelLoop, EveryItemRunsOnceInPiecesOfItsGrain) {
    struct Case {
        std::size_t n, grain, threads;
    };
    for (const LoopWait wait : {LoopWait::any_work, LoopWait::own_pieces})
        for (auto [n, grain, threads] : std::to_array<Case>({{0, 1, 4},
                                                             {1, 1, 4},
                                                             {7, 1, 8},
                                                             {100, 64, 8},
                                                             {1000, 64, 3},
                                                             {129, 64, 1},
                                                             {50, 0, 4}})) {
            tbb::global_control pool(tbb::global_control::max_allowed_parallelism, threads);
            std::vector<std::atomic<int>> runs(n);
            std::atomic<bool> too_long{false};
            parallel_for_pieces(
                n, grain,
                [&](std::size_t from, std::size_t to) {
                    if (to - from > std::max<std::size_t>(grain, 1)) too_long = true;
                    for (std::size_t i = from; i < to; ++i) runs[i].fetch_add(1);
                },
                "zelto-test", wait);
            for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(runs[i].load(), 1) << "n " << n << " item " << i;
            EXPECT_FALSE(too_long.load()) << "n " << n << " grain " << grain;
        }
}

TEST(ParallelLoop, KeepsThePoolsLimitAndThrowsAPiecesErrorOnceAllHaveStopped) {
    tbb::global_control pool(tbb::global_control::max_allowed_parallelism, 3);
    EXPECT_LE(parallel_loop_threads(), 3u);
    std::mutex mu;
    std::set<std::thread::id> threads;
    std::atomic<int> running{0};
    const auto body = [&](std::size_t from, std::size_t to) {
        running.fetch_add(1);
        {
            std::lock_guard lock(mu);
            threads.insert(std::this_thread::get_id());
        }
        std::this_thread::yield();
        running.fetch_sub(1);
        for (std::size_t i = from; i < to; ++i)
            if (i == 17) throw std::runtime_error("piece 17");
    };
    EXPECT_THROW(parallel_for_pieces(64, 1, body, "zelto-test"), std::runtime_error);
    // Nothing of the loop runs on after it returned.
    EXPECT_EQ(running.load(), 0);
    EXPECT_LE(threads.size(), 3u);
}

}  // namespace
}  // namespace zelto
