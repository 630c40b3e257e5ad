#pragma once
// Parallel loops. They run on the worker pool, except under the thread sanitizer: the pool's library
// isn't built with it, so the sanitizer can't see the pool hand a loop's pieces to its workers and
// their results back, and takes every piece's output for a race. There the same loops run on threads
// started and joined here, hand-offs the sanitizer sees.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace zelto {

// The threads a loop may use now: the pool's limit, which a caller may lower for a while.
std::uint32_t parallel_loop_threads();

// What the calling thread may run while it waits for the pieces: any of the pool's work, or only
// this loop's pieces (never other pool work that might wait on a lock its caller holds).
enum class LoopWait { any_work, own_pieces };

// Calls body(begin, end) on pieces of [0, n) of at most `grain` items, at once where threads are
// free, and returns when every piece is done. A piece's exception drops the pieces not yet started
// and is thrown again here once the running ones have ended. `thread_name` names the threads
// started for the loop under the thread sanitizer.
void parallel_for_pieces(std::size_t n, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body,
                         const std::string& thread_name, LoopWait wait = LoopWait::any_work);

}  // namespace zelto
