#pragma once
// The render library's parallel loops. They run on the worker pool, except under the thread
// sanitizer: the pool's library isn't built with it, so the sanitizer can't see the pool hand a
// loop's pieces to its workers and their results back, and takes every band's pixels for a race.
// There the same loops run on threads started and joined here, hand-offs the sanitizer sees.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace zelto {

// The threads a loop may use now: the pool's limit, which a caller may lower for a while.
std::uint32_t render_loop_threads();

// Calls body(begin, end) on pieces of [0, n) of at most `grain` items, at once where threads are
// free, and returns when every piece is done. A piece's exception drops the pieces not yet started
// and is thrown again here once the running ones have ended.
void render_parallel_for(std::size_t n, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body);

}  // namespace zelto
