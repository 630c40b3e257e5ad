#include "beside_jobs.hpp"

#include <pthread.h>
#include <signal.h>

#include <spdlog/spdlog.h>

#include "logging.hpp"
#include "zelto/base/spawn_owned.hpp"

namespace zelto {

BesideJobs::~BesideJobs() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool BesideJobs::post(std::function<void()> job) {
    std::lock_guard lock(m_);
    if (stop_) return false;
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) {
        auto thread = spawn_owned(name_, [this] { run(); });
        if (!thread) {
            jobs_.clear();
            log_services()->warn("{}: couldn't start a thread: {}", name_, thread.error());
            return false;
        }
        thread_ = std::move(*thread);
    }
    cv_.notify_one();
    return true;
}

void BesideJobs::run() {
    // A child that exits before reading all it is given makes the write fail here rather than end the program.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    std::unique_lock lock(m_);
    for (;;) {
        cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        // A job that fails is logged and counted; the jobs after it still run.
        (void)run_owned(name_, job);
        lock.lock();
    }
}

}  // namespace zelto
