/*
 * Reads and writes one connection through duplicate descriptors. Reads use the stream's own handle
 * without a lock, so a blocked read never holds up a writer; writes go through the shared handle
 * under its mutex.
 */
#include "raw_conn_stream.hpp"

#include <fmt/format.h>

#include <limits>
#include <vector>


namespace zelto {

std::expected<std::size_t, ReadError> ConnStream::read(std::span<std::uint8_t> buf) {
    auto got = socket_recv(socket_.get(), buf);
    if (!got) return std::unexpected(ReadError{got.error().text, false, got.error().timed_out});
    if (!tracker_) return *got;
    // Counted after the bytes have arrived: when the tracker refuses, the caller gets its error
    // and not the count.
    if (auto ok = tracker_->account(*got); !ok) return std::unexpected(ok.error());
    return *got;
}

std::expected<std::size_t, SocketError> ConnStream::write(std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(shared_->mutex);
    if (auto ok = socket_send_all(shared_->fd.get(), bytes); !ok) return std::unexpected(ok.error());
    return bytes.size();
}

std::expected<std::size_t, SocketError> ConnStream::write(std::span<const std::uint8_t> first,
                                                         std::span<const std::uint8_t> second) {
    // One lock spans both sends; two calls of the single-part write would release it in between.
    std::lock_guard lock(shared_->mutex);
    if (auto ok = socket_send_all(shared_->fd.get(), first); !ok) return std::unexpected(ok.error());
    if (auto ok = socket_send_all(shared_->fd.get(), second); !ok) return std::unexpected(ok.error());
    return first.size() + second.size();
}

// Nothing is buffered, so this merely waits for a write in progress to finish.
void ConnStream::flush() { std::lock_guard lock(shared_->mutex); }

std::expected<ConnParts, SocketError> conn_parts_from_socket(UniqueFd socket) {
    auto shared_fd = fd_duplicate(socket.get());
    if (!shared_fd) return std::unexpected(shared_fd.error());
    auto reader_fd = fd_duplicate(socket.get());
    if (!reader_fd) return std::unexpected(reader_fd.error());
    auto writer_fd = fd_duplicate(socket.get());
    if (!writer_fd) return std::unexpected(writer_fd.error());
    // Both streams share this object, and with it the mutex and the close_sent flag.
    auto shared = std::make_shared<SharedSocket>(std::move(*shared_fd));
    return ConnParts{ConnStream(std::move(*reader_fd), shared), ConnStream(std::move(*writer_fd), shared),
                     std::move(socket)};
}

}  // namespace zelto
