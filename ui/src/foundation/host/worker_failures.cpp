/*
 * Keeps failure counts and waiting lines under one mutex, queueing a line just when a worker and
 * kind first meet: a failure recorded 1000 times gives one line and a count of 1000.
 */
#include "host/worker_failures.hpp"

#include <utility>

namespace zelto {

void WorkerFailures::record(std::string_view worker, std::string_view target, std::string_view kind,
                            std::string_view text) {
    std::lock_guard lock(mutex_);
    auto by_worker = counts_.find(worker);
    if (by_worker == counts_.end()) by_worker = counts_.emplace(std::string(worker), Counts::mapped_type{}).first;
    auto by_kind = by_worker->second.find(kind);
    if (by_kind == by_worker->second.end()) {
        by_worker->second.emplace(std::string(kind), 1);
        lines_.push_back({std::string(target), std::string(text)});
        return;
    }
    ++by_kind->second;
}

std::vector<WorkerFailureLine> WorkerFailures::take_lines() {
    std::lock_guard lock(mutex_);
    // Counts stay, so a kind already taken is not queued again.
    return std::exchange(lines_, {});
}

WorkerFailures::Counts WorkerFailures::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

}  // namespace zelto
