#include "zelto/server/store_committer.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>

#include "zelto/base/spawn_owned.hpp"

#include "heap_hand_back.hpp"

namespace zelto::server {

namespace {

constexpr auto kCommitterIdleTurn = std::chrono::seconds(1);
constexpr std::string_view kCommitterStopped = "the server is stopping";
constexpr std::string_view kCommitterEarlierFailed = "an earlier change of this file couldn't be stored";
constexpr std::string_view kCommitterThrew = "the server's database failed: the change couldn't be written";

}  // namespace

std::uint64_t committer_next_generation() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

StoreCommitter::StoreCommitter(ServerStore& store) : store_(store) {
    stats_.latency_counts.assign(std::size(kCommitLatencyBoundsUs) + 1, 0);
    // A writer that fails (logged and counted by its guard) stores nothing more: what waits and what
    // comes later is refused, as when the server stops, rather than waiting for good.
    auto writer = spawn_owned("store-writer", [this] { run(); }, [this](const ThreadFailure&) {
        std::vector<Waiting> refused;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            refused.swap(waiting_);
        }
        failed_ = true;
        for (Waiting& w : refused) w.done(store_error(std::string(kCommitterStopped)));
    });
    if (!writer) throw std::runtime_error("no thread for the store's writer: " + writer.error());
    writer_ = std::move(*writer);
}

StoreCommitter::~StoreCommitter() { stop(); }

void StoreCommitter::submit(StoreAppend part, std::uint64_t generation, Done done) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            waiting_.push_back(Waiting{std::move(part), generation, std::move(done), std::chrono::steady_clock::now()});
            wake_.notify_one();
            return;
        }
    }
    done(store_error(std::string(kCommitterStopped)));
}

void StoreCommitter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
    }
    if (writer_.joinable()) writer_.join();
}

CommitterStats StoreCommitter::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void StoreCommitter::run() {
    std::uint64_t handed_back = 0;
    for (;;) {
        std::vector<Waiting> round;
        {
            std::unique_lock lock(mutex_);
            // Idle, it hands its memory back when the server asks (everyone left).
            while (!wake_.wait_for(lock, kCommitterIdleTurn, [&] { return stopping_ || !waiting_.empty(); })) {
                lock.unlock();
                heap_hand_back_if_asked(handed_back);
                lock.lock();
            }
            if (waiting_.empty()) return;
            round.swap(waiting_);
        }
        // Whatever the round's writing throws (memory run out packing a part, a broken invariant) is
        // logged and counted, each of its waiters answered and its sessions' later parts refused; the
        // store's guards rolled its transaction back, and the writer goes on with the next round.
        (void)run_owned("store-writer", [&] { commit_round(round); }, [&](const ThreadFailure&) { refuse_round(round); });
    }
}

void StoreCommitter::answer(Waiting& w, const StoreResult<void>& r) noexcept {
    try {
        w.done(r);
    } catch (...) {
        // The waiter's own failure (or no memory for its answer): the others are answered still.
    }
}

void StoreCommitter::refuse_round(std::vector<Waiting>& round) noexcept {
    try {
        for (const Waiting& w : round) broken_.insert(w.generation);
    } catch (...) {
        // No memory for the set: the session's next part, if written, is refused as following a gap.
    }
    {
        std::lock_guard lock(mutex_);
        stats_.failures += round.size();
    }
    for (Waiting& w : round) {
        try {
            w.done(store_error(std::string(kCommitterThrew)));
        } catch (...) {
        }
    }
}

void StoreCommitter::commit_round(std::vector<Waiting>& round) {
    // One part per session state: its parts of this round are written together, so a failure can't
    // leave a later batch of it stored after a lost one.
    std::vector<StoreAppend> parts;
    std::vector<std::size_t> part_of(round.size());
    std::map<std::uint64_t, std::size_t> by_generation;
    bool writes = false;
    for (std::size_t i = 0; i < round.size(); ++i) {
        StoreAppend& p = round[i].part;
        writes = writes || store_part_writes(p);
        auto [it, fresh] = by_generation.try_emplace(round[i].generation, parts.size());
        part_of[i] = it->second;
        if (fresh) {
            parts.push_back(std::move(p));
            continue;
        }
        StoreAppend& into = parts[it->second];
        into.batches.insert(into.batches.end(), std::make_move_iterator(p.batches.begin()),
                            std::make_move_iterator(p.batches.end()));
        into.now = std::max(into.now, p.now);
        into.names.insert(into.names.end(), std::make_move_iterator(p.names.begin()), std::make_move_iterator(p.names.end()));
        if (p.next_client) into.next_client = std::max(into.next_client.value_or(0), *p.next_client);
        if (p.fold) {
            into.fold = std::move(p.fold);
            into.fold_seq = p.fold_seq;
            into.fold_clients = std::move(p.fold_clients);
        }
    }
    std::vector<bool> skipped(parts.size(), false);
    for (const auto& [generation, at] : by_generation)
        if (broken_.contains(generation)) {
            skipped[at] = true;
            parts[at].batches.clear();
            parts[at].fold.reset();
            parts[at].names.clear();
            parts[at].next_client.reset();
        }
    std::vector<StoreResult<void>> results =
        writes ? store_.append_group(parts) : std::vector<StoreResult<void>>(parts.size());
    for (std::size_t at = 0; at < parts.size(); ++at)
        if (skipped[at]) results[at] = store_error(std::string(kCommitterEarlierFailed));
    // Committed now: what follows must not turn a stored part's answer into a refusal.
    try {
        for (const auto& [generation, at] : by_generation)
            if (!results[at]) broken_.insert(generation);
        const auto now = std::chrono::steady_clock::now();
        CommitterStats add;
        add.latency_counts.assign(std::size(kCommitLatencyBoundsUs) + 1, 0);
        add.commits = writes ? 1 : 0;
        for (std::size_t at = 0; at < parts.size(); ++at) {
            if (!results[at]) {
                ++add.failures;
                continue;
            }
            ++add.parts;
            add.batches += parts[at].batches.size();
            for (const StoredBatch& b : parts[at].batches) add.batch_bytes += b.body.size();
        }
        for (const Waiting& w : round) {
            const auto us = static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(now - w.since).count());
            add.latency_sum_us += us;
            std::size_t bucket = 0;
            while (bucket < std::size(kCommitLatencyBoundsUs) && us > kCommitLatencyBoundsUs[bucket]) ++bucket;
            ++add.latency_counts[bucket];
        }
        {
            std::lock_guard lock(mutex_);
            stats_.commits += add.commits;
            stats_.parts += add.parts;
            stats_.batches += add.batches;
            stats_.batch_bytes += add.batch_bytes;
            stats_.failures += add.failures;
            stats_.latency_sum_us += add.latency_sum_us;
            for (std::size_t b = 0; b < add.latency_counts.size(); ++b) stats_.latency_counts[b] += add.latency_counts[b];
        }
    } catch (...) {
        // No memory for the counts: they miss this round.
    }
    for (std::size_t i = 0; i < round.size(); ++i) answer(round[i], results[part_of[i]]);
}

bool StoreCommitter::working() const { return !failed_.load(); }

}  // namespace zelto::server
