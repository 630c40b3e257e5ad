/*
 * Runs a body over the range from 0 to n in pieces, returning when the work is finished and
 * passing a body's exception to the caller. Normally TBB's pool does the work; under ZELTO_TSAN
 * the loop starts threads of its own, which claim pieces from a shared counter.
 */
#include "zelto/base/parallel_loop.hpp"

#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <algorithm>

#include "zelto/base/sanitizers.hpp"

#if defined(ZELTO_TSAN)
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "zelto/base/spawn_owned.hpp"
#else
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#endif

namespace zelto {

std::uint32_t parallel_loop_threads() {
    return std::uint32_t(std::max<std::size_t>(
        1, std::min<std::size_t>(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism),
                                 std::size_t(tbb::this_task_arena::max_concurrency()))));
}

void parallel_for_pieces(std::size_t n, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body,
                         const std::string& thread_name, LoopWait wait) {
    if (n == 0) return;
    // A zero grain would divide by zero in the piece count, and TBB needs a positive one.
    grain = std::max<std::size_t>(grain, 1);
#if !defined(ZELTO_TSAN)
    const auto loop = [&] {
        // TBB chooses the splits, so a piece may be longer or shorter than the grain; the body
        // must accept any subrange.
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, grain),
                          [&](const tbb::blocked_range<std::size_t>& r) { body(r.begin(), r.end()); });
    };
    (void)thread_name;  // the pool's threads have their own names
    // Isolation keeps a thread waiting here from picking up unrelated outer tasks.
    if (wait == LoopWait::own_pieces) tbb::this_task_arena::isolate(loop);
    else loop();
#else
    // Rounded up: n = 10 with grain 4 gives 3 pieces, 0–4, 4–8 and 8–10, the last cut short by the
    // min below.
    const std::size_t pieces = (n + grain - 1) / grain;
    (void)wait;  // the loop's own threads run nothing else
    const std::size_t threads = std::min<std::size_t>(pieces, parallel_loop_threads());
    std::atomic<std::size_t> next{0};
    std::mutex failed_mu;
    std::exception_ptr failed;
    const auto work = [&] {
        for (std::size_t p; (p = next.fetch_add(1)) < pieces;) {
            try {
                body(p * grain, std::min(n, (p + 1) * grain));
            } catch (...) {
                // As on the pool: the pieces not yet started are dropped.
                next.store(pieces);
                std::lock_guard lock(failed_mu);
                if (!failed) failed = std::current_exception();
            }
        }
    };
    {
        // Joined when the block ends; a helper that can't start leaves its pieces to the others.
        std::vector<std::jthread> helpers;
        // Can't wrap below zero, as both pieces and the thread count are at least 1.
        helpers.reserve(threads - 1);
        for (std::size_t i = 1; i < threads; ++i)
            if (auto t = spawn_owned_stoppable(thread_name, [&work](std::stop_token) { work(); }))
                helpers.push_back(std::move(*t));
        // The caller works too, so the loop completes even when no helper started.
        work();
    }
    // Read without the lock, since the helpers have been joined by now.
    if (failed) std::rethrow_exception(failed);
#endif
}

}  // namespace zelto
