#pragma once
// Where large files' welcomes are made: threads of the server's own, a share of the cores whatever their
// number, neither a network thread (every join needs one) nor a store thread (a small file's open and a
// hello's lookup need one). A welcome's parallel parts run in an arena of as many places as there are
// threads, so all the welcomes at once take that share and no more. Joined when it goes, after the jobs
// posted to it: no welcome outlives the server.
#include <tbb/task_arena.h>

#include <concepts>
#include <utility>

#include "net/server_store_pool.hpp"

namespace zelto::server {

// The threads for `cores` cores: a share of them, and a floor (server_limits.hpp).
unsigned srv_welcome_threads(unsigned cores);

class SrvWelcomePool {
public:
    explicit SrvWelcomePool(unsigned threads);

    // `work` on one of the threads, in the arena; `failed` in its place when it throws.
    template <class F, class G>
        requires std::invocable<F&> && std::invocable<G&, const ThreadFailure&>
    void post(F&& work, G&& failed) {
        pool_.post([arena = &arena_, work = std::forward<F>(work)]() mutable { arena->execute(work); }, std::forward<G>(failed));
    }

    // The work posted so far done, the threads ended.
    void join() { pool_.join(); }

private:
    // Before the threads, so it goes after them.
    tbb::task_arena arena_;
    SrvStorePool pool_;
};

}  // namespace zelto::server
