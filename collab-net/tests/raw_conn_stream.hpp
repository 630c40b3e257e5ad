#pragma once
// One connection's byte stream for the tests' hand-written peers: a reading handle of its own, a
// lock-shared writing handle so two writers never interleave frames, and optionally the hub's reading
// accounts.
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

#include "zelto/collab_net/hub/read_tracker.hpp"
#include "raw_socket.hpp"

namespace zelto {

struct SharedSocket {
    explicit SharedSocket(UniqueFd f) : fd(std::move(f)) {}
    UniqueFd fd;
    std::mutex mutex;
    // Set by whichever side sends a close frame first, so the other never sends a second.
    std::atomic<bool> close_sent{false};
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
