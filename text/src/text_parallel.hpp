#pragma once
// Independent pieces of one layout run on the worker pool.
#include <cstddef>
#include <functional>

namespace zelto {

// Paragraphs to lay out that add up to fewer characters than this are laid out on the calling
// thread: waking the pool costs more than it spreads.
inline constexpr std::size_t kParallelChars = 2048;

// Calls body(i) for every i in [0, n), on the pool's threads where free, and returns when all are
// done. The waiting thread runs only these pieces, never other work of the pool (which might wait on
// a lock its caller holds). Under the thread sanitizer, which can't see the pool's hand-offs, the
// pieces run in order on the calling thread.
void text_parallel_for(std::size_t n, const std::function<void(std::size_t)>& body);

}  // namespace zelto
