#pragma once
// One secure connection's TLS client over the connection's own socket: the handshake with the
// reasons a certificate was refused, and reads and writes of decrypted bytes. Records move through
// memory buffers, so readers and writers share one session under its lock (taken after the
// SharedSocket lock) and a reader waits for data holding neither.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "zelto/collab_net/tls/tls_roots.hpp"
#include "zelto/collab_net/transport/socket.hpp"

namespace zelto {

struct SharedSocket;
class TlsSession;

// The name a certificate must be for: `host_port` up to its last ':', brackets dropped.
std::string tls_server_name(std::string_view host_port);

// Handshakes over a connected blocking socket whose time-outs are set; the failure names `host_port`.
[[nodiscard]] std::expected<std::shared_ptr<TlsSession>, NetError> tls_connect(int fd, std::string_view host_port);
[[nodiscard]] std::expected<std::shared_ptr<TlsSession>, NetError> tls_connect(int fd, std::string_view host_port,
                                                                               const TlsConfig& config);

// Decrypted bytes into `buf`; 0 after the server's close notification. `own_fd` is the reading
// stream's own handle of the socket.
[[nodiscard]] std::expected<std::size_t, SocketError> tls_read(TlsSession& session, int own_fd, SharedSocket& shared,
                                                               std::span<std::uint8_t> buf);
// Every byte encrypted and written while the socket lock is held, so writers never interleave.
[[nodiscard]] std::expected<void, SocketError> tls_write(TlsSession& session, SharedSocket& shared,
                                                         std::span<const std::uint8_t> bytes);
// Queues the close notification and sends it.
void tls_close_notify(TlsSession& session, SharedSocket& shared);

}  // namespace zelto
