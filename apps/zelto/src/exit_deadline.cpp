/*
 * Runs a watch thread that sleeps on cv_ until the destructor sets done_, or until limit_ passes
 * and it ends the process itself.
 */
#include "exit_deadline.hpp"

#include <cstdio>
#include <cstdlib>

#include <spdlog/spdlog.h>

#include "logging.hpp"
#include "zelto/base/spawn_owned.hpp"

namespace zelto {

ExitDeadline::~ExitDeadline() {
    {
        std::lock_guard lock(m_);
        done_ = true;
    }
    cv_.notify_all();
    if (watch_.joinable()) watch_.join();
}

void ExitDeadline::start() {
    std::lock_guard lock(m_);
    if (watch_.joinable() || done_) return;
    auto watch = spawn_owned("zelto-quit", [this] {
        // start() still holds m_, so the wait begins only once watch_ is set.
        std::unique_lock wait(m_);
        if (cv_.wait_for(wait, limit_, [this] { return done_; })) return;
        log_main()->error("quit: still {} after {} ms; leaving without waiting longer", stage_.load(),
                          limit_.count());
        spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
        std::fflush(stderr);
        // _Exit runs no exit handlers or static destructors, which could hang too, and flushes
        // nothing, hence the flushes above.
        std::_Exit(1);
    });
    if (watch) watch_ = std::move(*watch);
    else log_main()->warn("quit: no thread to bound the time it takes: {}", watch.error());
}

}  // namespace zelto
