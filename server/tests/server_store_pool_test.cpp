// The store's threads: a job that throws is logged and counted and its thread goes on with the next;
// joining waits for every job posted before it.
#include <gtest/gtest.h>

#include <boost/asio/post.hpp>

#include <atomic>
#include <new>

#include "net/server_store_pool.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/base/spawn_owned.hpp"

namespace zelto::server {
namespace {

TEST(SrvStorePool, AJobThatThrowsIsCountedAndTheThreadsGoOnWithTheRest) {
    const std::uint64_t internal = owned_thread_failures("internal error");
    const std::uint64_t memory = owned_thread_failures("out of memory");
    std::atomic<int> ran{0};
    {
        SrvStorePool pool(2);
        boost::asio::post(pool, [] { zelto_assert(false, "a broken invariant"); });
        boost::asio::post(pool, [] { throw std::bad_alloc(); });
        for (int i = 0; i < 20; ++i) boost::asio::post(pool, [&] { ++ran; });
        pool.join();
        EXPECT_EQ(ran.load(), 20) << "joined before the jobs posted were done";
        // A second join, and the one when the pool goes, find nothing left to wait for.
        pool.join();
    }
    EXPECT_EQ(owned_thread_failures("internal error"), internal + 1);
    EXPECT_EQ(owned_thread_failures("out of memory"), memory + 1);
}

}  // namespace
}  // namespace zelto::server
