#pragma once
// The reading accounts of a hub's connections: bytes read and not yet a whole message, counted by
// connection, by address group and for the hub, shedding the peer holding the most half-read bytes when
// all peers together hold too many.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "zelto/base/unique_fd.hpp"

namespace zelto {

inline constexpr std::string_view kReadBusyText = "the server is busy reading from others: try again in a moment";

struct ReadRegistryEntry {
    std::shared_ptr<std::atomic<std::uint64_t>> unread;
    std::shared_ptr<std::atomic<std::uint64_t>> group_unread;
    std::shared_ptr<std::atomic<bool>> shed;
    std::shared_ptr<UniqueFd> fd;
};

struct ReadRegistry {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, ReadRegistryEntry> entries;
    // Operators' line for each connection shed; set before any connection registers.
    std::function<void(std::string_view)> log;
};

// A receive failure: `busy` for the reading accounts' own refusals, whose text goes to the peer.
struct ReadError {
    std::string text;
    bool busy = false;
    bool timed_out = false;
};

class ReadTracker {
public:
    // Registers the connection (replacing an older entry of the same number); nothing is registered
    // when the socket can't be duplicated, and the tracker then only counts.
    static std::unique_ptr<ReadTracker> make(std::uint64_t conn_no, int fd, std::shared_ptr<ReadRegistry> registry,
                                             std::shared_ptr<std::atomic<std::uint64_t>> group_unread,
                                             std::shared_ptr<std::atomic<std::uint64_t>> total_unread,
                                             std::uint64_t budget_per_address, std::uint64_t budget_total);
    ReadTracker(const ReadTracker&) = delete;
    ReadTracker& operator=(const ReadTracker&) = delete;
    ~ReadTracker();

    // Counts n freshly read bytes; the busy error when over a budget with no one else to shed.
    [[nodiscard]] std::expected<void, ReadError> account(std::size_t n);
    // A whole message arrived: its bytes are no longer held.
    void release_message();
    std::uint64_t unread() const { return unread_->load(); }
    bool shed() const { return shed_->load(); }

private:
    ReadTracker() = default;
    std::uint64_t take_unread();

    std::shared_ptr<std::atomic<std::uint64_t>> unread_;
    std::shared_ptr<std::atomic<bool>> shed_;
    std::shared_ptr<std::atomic<std::uint64_t>> group_unread_;
    std::shared_ptr<std::atomic<std::uint64_t>> total_unread_;
    std::shared_ptr<ReadRegistry> registry_;
    std::uint64_t conn_no_ = 0;
    std::uint64_t budget_per_address_ = 0;
    std::uint64_t budget_total_ = 0;
};

}  // namespace zelto
