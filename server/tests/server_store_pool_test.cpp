// The store's threads: a job that throws is logged and counted, its waiters are answered by its failure,
// and its thread goes on with the next; joining waits for every job posted before it. A lane's jobs run in
// order, one that throws as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "net/server_store_pool.hpp"
#include "net/store_lanes.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/base/spawn_owned.hpp"

namespace zelto::server {
namespace {

TEST(SrvStorePool, AJobThatThrowsAnswersItsWaitersAndTheThreadsGoOnWithTheRest) {
    const std::uint64_t internal = owned_thread_failures("internal error");
    const std::uint64_t memory = owned_thread_failures("out of memory");
    std::atomic<int> ran{0};
    std::mutex mutex;
    std::vector<std::string> told;
    const auto tell = [&](const ThreadFailure& why) {
        std::lock_guard lock(mutex);
        told.emplace_back(why.kind);
    };
    {
        SrvStorePool pool(2, "store-test");
        pool.post([] { zelto_assert(false, "a broken invariant"); }, tell);
        pool.post([] { throw std::bad_alloc(); }, tell);
        for (int i = 0; i < 20; ++i) pool.post([&] { ++ran; }, [&](const ThreadFailure&) { ADD_FAILURE() << "a job that ran was failed"; });
        pool.join();
        EXPECT_EQ(ran.load(), 20) << "joined before the jobs posted were done";
        // A second join, and the one when the pool goes, find nothing left to wait for.
        pool.join();
    }
    std::ranges::sort(told);
    EXPECT_EQ(told, (std::vector<std::string>{"internal error", "out of memory"}));
    EXPECT_EQ(owned_thread_failures("internal error"), internal + 1);
    EXPECT_EQ(owned_thread_failures("out of memory"), memory + 1);
}

TEST(SrvLanes, ALanesJobsRunInOrderAndOneThatThrowsIsAnsweredInItsTurn) {
    std::vector<std::string> seen;  // one lane's jobs: never two at once
    {
        SrvStorePool pool(3, "store-test");
        SrvLanes lanes(pool);
        for (int i = 0; i < 6; ++i)
            lanes.post(
                "file a",
                [&seen, i] {
                    if (i == 2) throw std::bad_alloc();
                    seen.push_back("ran " + std::to_string(i));
                },
                [&seen, i](const ThreadFailure&) { seen.push_back("failed " + std::to_string(i)); });
        pool.join();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"ran 0", "ran 1", "failed 2", "ran 3", "ran 4", "ran 5"}));
}

}  // namespace
}  // namespace zelto::server
