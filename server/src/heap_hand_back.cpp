#include "heap_hand_back.hpp"

#include <dlfcn.h>
#include <malloc.h>
#include <tbb/blocked_range.h>
#include <tbb/cache_aligned_allocator.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>

#if __has_include(<mimalloc.h>)
#include <mimalloc.h>
#endif

// A sanitizer's allocator stands in for the C library's, whose trim then walks arenas it never made.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define ZELTO_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define ZELTO_SANITIZED_HEAP 1
#endif
#endif

namespace zelto::server {

namespace {

std::atomic<std::uint64_t> g_hand_back_asked{0};
std::atomic<bool> g_hand_back_freed{false};

// How long a pool thread waits for the others, so that each takes one turn: busy ones are left out.
constexpr auto kWorkersWait = std::chrono::milliseconds(200);

}  // namespace

// Looked up rather than linked: which allocator a build links is the program's choice.
void heap_hand_back_soon() {
#if __has_include(<mimalloc.h>)
    using Set = void (*)(mi_option_t, long);
    static const auto set = reinterpret_cast<Set>(::dlsym(RTLD_DEFAULT, "mi_option_set"));
    if (set == nullptr) return;
    set(mi_option_decommit_delay, 0);
    set(mi_option_segment_decommit_delay, 0);
#endif
}

void heap_settle_one_offs() {
    tbb::cache_aligned_allocator<char> pool;
    pool.deallocate(pool.allocate(1), 1);
    (void)tbb::this_task_arena::max_concurrency();
    ::tzset();
}

void heap_hand_back_thread() {
    using Collect = void (*)(bool);
    static const auto collect = reinterpret_cast<Collect>(::dlsym(RTLD_DEFAULT, "mi_collect"));
    if (collect != nullptr) {
        collect(true);
        return;
    }
#ifndef ZELTO_SANITIZED_HEAP
    (void)::malloc_trim(0);
#endif
}

void heap_hand_back_workers() {
#if defined(__SANITIZE_THREAD__)
    // The allocator's collect on the pool's threads reads blocks others freed, with an ordering inside the
    // allocator and the pool the thread sanitizer can't see: their reuse would read as races. Memory only.
    return;
#endif
    const int n = tbb::this_task_arena::max_concurrency();
    if (n <= 1) return heap_hand_back_thread();
    std::mutex mutex;
    std::condition_variable all;
    int arrived = 0;
    const auto until = std::chrono::steady_clock::now() + kWorkersWait;
    // One turn a task, each held until all arrived: the pool hands the next turn to another thread.
    tbb::parallel_for(
        tbb::blocked_range<int>(0, n, 1),
        [&](const tbb::blocked_range<int>&) {
            heap_hand_back_thread();
            std::unique_lock lock(mutex);
            if (++arrived == n) all.notify_all();
            all.wait_until(lock, until, [&] { return arrived >= n; });
        },
        tbb::simple_partitioner());
}

void heap_hand_back_freed() { g_hand_back_freed.store(true, std::memory_order_relaxed); }

bool heap_hand_back_take_freed() { return g_hand_back_freed.exchange(false, std::memory_order_relaxed); }

void heap_hand_back_ask() { g_hand_back_asked.fetch_add(1, std::memory_order_relaxed); }

void heap_hand_back_if_asked(std::uint64_t& seen) {
    const std::uint64_t now = g_hand_back_asked.load(std::memory_order_relaxed);
    if (now == seen) return;
    seen = now;
    heap_hand_back_thread();
}

}  // namespace zelto::server
