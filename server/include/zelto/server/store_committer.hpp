#pragma once
// The server's one writer: parts submitted from any file's strand wait while a commit runs and then go
// to the store together, in one transaction, so the disk is synced once for all that came meanwhile
// however many files and guests sent them. Each part's `done` runs on the writer's thread, in the order
// the parts came, after its commit.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "zelto/server/server_store.hpp"

namespace zelto::server {

struct CommitterStats {
    std::uint64_t commits = 0;  // transactions, so syncs to disk
    std::uint64_t parts = 0;
    std::uint64_t batches = 0;
    std::uint64_t batch_bytes = 0;
    std::uint64_t failures = 0;
    // Time from a submission to its commit, in microseconds: the sum and a histogram by the
    // bounds of kCommitLatencyBoundsUs (the last count is everything above).
    std::uint64_t latency_sum_us = 0;
    std::vector<std::uint64_t> latency_counts;
};

inline constexpr std::uint64_t kCommitLatencyBoundsUs[] = {500, 1000, 2500, 5000, 10000, 25000, 50000, 100000, 250000, 1000000};

class StoreCommitter {
public:
    using Done = std::function<void(StoreResult<void>)>;

    explicit StoreCommitter(ServerStore& store);
    // Whatever waits is committed first.
    ~StoreCommitter();
    StoreCommitter(const StoreCommitter&) = delete;
    StoreCommitter& operator=(const StoreCommitter&) = delete;

    // `generation` names the session state the part came from: once one of its parts failed, its later
    // parts are not written (their batches would follow a gap in the log) and fail too. A part with
    // nothing to write only keeps its place in the order.
    void submit(StoreAppend part, std::uint64_t generation, Done done);
    // Commits what waits and ends the writer; later parts fail at once.
    void stop();
    CommitterStats stats() const;
    // False once its writer has failed: nothing more is stored by this process.
    bool working() const;

private:
    struct Waiting {
        StoreAppend part;
        std::uint64_t generation = 0;
        Done done;
        std::chrono::steady_clock::time_point since;
    };
    void run();
    void commit_round(std::vector<Waiting>& round);
    void refuse_round(std::vector<Waiting>& round) noexcept;
    static void answer(Waiting& w, const StoreResult<void>& r) noexcept;

    ServerStore& store_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Waiting> waiting_;
    std::set<std::uint64_t> broken_;  // writer thread only
    bool stopping_ = false;
    std::atomic<bool> failed_{false};
    CommitterStats stats_;
    std::thread writer_;
};

// A generation no other session state of this process has.
[[nodiscard]] std::uint64_t committer_next_generation();

}  // namespace zelto::server
