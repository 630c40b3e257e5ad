#include "net/server_welcome_pool.hpp"

#include <algorithm>

#include "zelto/base/sanitizers.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {

unsigned srv_welcome_threads(unsigned cores) { return std::max(kWelcomeCoresAtLeast, cores / kWelcomeCoreShare); }

namespace {

// The arena's places kept for the pool's threads. TBB's workers take the others while few welcomes run; under
// the thread sanitizer none are let in (a job handed to one is a hand-off it can't see), and the parallel
// loops there start threads of their own.
int srv_welcome_own_places(unsigned threads) {
#if defined(ZELTO_TSAN)
    return static_cast<int>(threads);
#else
    (void)threads;
    return 1;
#endif
}

}  // namespace

// The arena is made now rather than by the threads' first jobs at once.
SrvWelcomePool::SrvWelcomePool(unsigned threads)
    : arena_(static_cast<int>(threads), srv_welcome_own_places(threads)), pool_(threads, "welcome") {
    arena_.initialize();
}

}  // namespace zelto::server
