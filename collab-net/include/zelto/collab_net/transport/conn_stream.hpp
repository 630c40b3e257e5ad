#pragma once
// One connection's byte stream: a reading handle of its own, a lock-shared writing handle so two
// writers never interleave frames, and on hub connections the reading accounts that shed the peer
// holding the most half-read bytes when all peers together hold too many.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "zelto/collab_net/transport/socket.hpp"

namespace zelto {

inline constexpr std::string_view kReadBusyText = "the server is busy reading from others: try again in a moment";

struct SharedSocket {
    explicit SharedSocket(UniqueFd f) : fd(std::move(f)) {}
    UniqueFd fd;
    std::mutex mutex;
    // Set by whichever side sends a close frame first, so the other never sends a second.
    std::atomic<bool> close_sent{false};
};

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

// A receive failure: `busy` for the transport's own refusals, whose text goes to the peer.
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

class ConnStream {
public:
    ConnStream(UniqueFd own, std::shared_ptr<SharedSocket> shared) : socket_(std::move(own)), shared_(std::move(shared)) {}

    // 0 at end of stream, including after a local shutdown.
    [[nodiscard]] std::expected<std::size_t, ReadError> read(std::span<std::uint8_t> buf);
    // All bytes under the shared lock, or an error.
    [[nodiscard]] std::expected<std::size_t, SocketError> write(std::span<const std::uint8_t> bytes);
    // Two parts as one write: nothing of another writer's comes between them. Without TLS nothing is
    // copied, so a hub's sending thread needs no heap of its own.
    [[nodiscard]] std::expected<std::size_t, SocketError> write(std::span<const std::uint8_t> first,
                                                               std::span<const std::uint8_t> second);
    void flush();

    int fd() const { return socket_.get(); }
    SharedSocket& shared() { return *shared_; }
    void set_tracker(std::unique_ptr<ReadTracker> t) { tracker_ = std::move(t); }
    ReadTracker* tracker() { return tracker_.get(); }

private:
    UniqueFd socket_;
    std::shared_ptr<SharedSocket> shared_;
    std::unique_ptr<ReadTracker> tracker_;
};

struct ConnParts {
    ConnStream reader;
    ConnStream writer;
    UniqueFd socket;
};

// Splits a connected socket into a reading and a writing stream over duplicate handles.
[[nodiscard]] std::expected<ConnParts, SocketError> conn_parts_from_socket(UniqueFd socket);

}  // namespace zelto
