/*
 * Spreads indexed calls over TBB or a plain loop; capturing by reference works because
 * parallel_for returns only after the last call.
 */
#include "text_parallel.hpp"

#include "zelto/base/sanitizers.hpp"

#if !defined(ZELTO_TSAN)
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#endif

namespace zelto {

void text_parallel_for(std::size_t n, const std::function<void(std::size_t)>& body) {
#if !defined(ZELTO_TSAN)
    tbb::this_task_arena::isolate([&] { tbb::parallel_for(std::size_t{0}, n, [&](std::size_t i) { body(i); }); });
#else
    for (std::size_t i = 0; i < n; ++i) body(i);
#endif
}

}  // namespace zelto
