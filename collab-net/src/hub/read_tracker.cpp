/*
 * Keeps count of received bytes that still wait in memory, per connection, per group and in total,
 * and cuts connections when the total passes its budget. make puts the tracker's counters and a
 * copy of its socket in the shared registry; account then charges bytes and may shed the entry
 * with the largest count. release_message and the destructor give a connection's bytes back to the
 * group and the total.
 */
#include "zelto/collab_net/hub/read_tracker.hpp"

#include <fcntl.h>
#include <sys/socket.h>

#include <fmt/format.h>

#include <limits>

namespace zelto {

namespace {

// fetch_add wraps, so a sum below the old value shows an overflow and the caller gets the maximum
// instead. With 2^64 - 10 before and n = 20 the sum wraps to 10, which would pass any budget
// check.
std::uint64_t tracker_add_saturating(std::atomic<std::uint64_t>& counter, std::uint64_t n) {
    const std::uint64_t before = counter.fetch_add(n);
    const std::uint64_t after = before + n;
    return after < before ? std::numeric_limits<std::uint64_t>::max() : after;
}

ReadError tracker_busy_error() { return ReadError{std::string(kReadBusyText), true, false}; }

}  // namespace

std::unique_ptr<ReadTracker> ReadTracker::make(std::uint64_t conn_no, int fd, std::shared_ptr<ReadRegistry> registry,
                                               std::shared_ptr<std::atomic<std::uint64_t>> group_unread,
                                               std::shared_ptr<std::atomic<std::uint64_t>> total_unread,
                                               std::uint64_t budget_per_address, std::uint64_t budget_total) {
    std::unique_ptr<ReadTracker> t(new ReadTracker());
    t->unread_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    t->shed_ = std::make_shared<std::atomic<bool>>(false);
    t->group_unread_ = std::move(group_unread);
    t->total_unread_ = std::move(total_unread);
    t->registry_ = std::move(registry);
    t->conn_no_ = conn_no;
    t->budget_per_address_ = budget_per_address;
    t->budget_total_ = budget_total;
    // The registry holds its own duplicate, so another connection's shutdown can't reach a
    // descriptor number that was closed and used again. If the duplicate fails there is no entry:
    // the bytes still count, but this connection is no candidate for shedding.
    if (const int dup = ::fcntl(fd, F_DUPFD_CLOEXEC, 0); dup >= 0) {
        ReadRegistryEntry e{t->unread_, t->group_unread_, t->shed_, std::make_shared<UniqueFd>(dup)};
        std::lock_guard lock(t->registry_->mutex);
        t->registry_->entries.insert_or_assign(conn_no, std::move(e));
    }
    return t;
}

ReadTracker::~ReadTracker() {
    release_message();
    std::lock_guard lock(registry_->mutex);
    const auto it = registry_->entries.find(conn_no_);
    // A later tracker with the same number replaces the entry; comparing the counter pointers
    // keeps this destructor from erasing that one.
    if (it != registry_->entries.end() && it->second.unread == unread_) registry_->entries.erase(it);
}

// Read and cleared in one step: if a shedding connection clears the counter at the same moment,
// only one of the two gets the amount and subtracts it.
std::uint64_t ReadTracker::take_unread() { return unread_->exchange(0); }

void ReadTracker::release_message() {
    const std::uint64_t taken = take_unread();
    group_unread_->fetch_sub(taken);
    total_unread_->fetch_sub(taken);
}

// When the group is over its budget or no other connection can be shed, the error returns with the
// n bytes still charged; release_message or the destructor gives them back.
std::expected<void, ReadError> ReadTracker::account(std::size_t n) {
    if (shed_->load()) return std::unexpected(tracker_busy_error());
    unread_->fetch_add(n);
    const std::uint64_t group = tracker_add_saturating(*group_unread_, n);
    const std::uint64_t total = tracker_add_saturating(*total_unread_, n);
    if (group > budget_per_address_) return std::unexpected(tracker_busy_error());
    if (total <= budget_total_) return {};
    while (total_unread_->load() > budget_total_) {
        std::lock_guard lock(registry_->mutex);
        const ReadRegistryEntry* best = nullptr;
        std::uint64_t best_no = 0;
        std::uint64_t best_count = 0;
        for (const auto& [no, e] : registry_->entries) {
            if (e.shed->load()) continue;
            const std::uint64_t c = e.unread->load();
            if (best == nullptr || c > best_count) {
                best = &e;
                best_no = no;
                best_count = c;
            }
        }
        // The largest reader is refused here rather than shed by itself. With a budget of 100 and
        // counts of 70 and 40, the one with 40 sheds the other and the total falls to 40, while
        // the one with 70 gets the busy error.
        if (best == nullptr || best->unread == unread_ || best_count == 0) return std::unexpected(tracker_busy_error());
        if (registry_->log) registry_->log(fmt::format("event=shed conn={} reason=reading_bytes", best_no));
        // Set before the counter is cleared, so the next account call of that connection fails at
        // its first line.
        best->shed->store(true);
        const std::uint64_t taken = best->unread->exchange(0);
        best->group_unread->fetch_sub(taken);
        total_unread_->fetch_sub(taken);
        ::shutdown(best->fd->get(), SHUT_RDWR);
    }
    return {};
}

}  // namespace zelto
