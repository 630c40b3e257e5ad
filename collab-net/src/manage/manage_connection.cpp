/*
 * Runs one exchange with a server: open a connection, send encoded messages, wait for the answer
 * of the expected kind, close. The ManageConnection made by manage_open carries the socket, the
 * limits and the address through these steps. The waiting functions differ only in the wire
 * decoder they use; all read through the same small reader and cap the answer at the server
 * message limit.
 */
#include "zelto/collab_net/manage/manage_connection.hpp"

#include <fmt/format.h>

#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

namespace zelto {

namespace {

// Holds the connection by reference, so the reader must be used up while c lives, as in the calls
// below.
WsReadNext manage_reader(ManageConnection& c) {
    return [&c] { return c.ws.read_next(); };
}

}  // namespace

std::string manage_long_client() { return fmt::format("{} {} {}", kManageVersion, "signals", "hosting"); }

// Lets a secret go out over TLS, or in plain text to this same machine. It only gives the verdict;
// the caller has to ask before sending.
std::expected<void, NetError> manage_secret_allowed(const ServerAddress& server) {
    if (server.secure || is_loopback_address(server.host_port)) return {};
    return std::unexpected(NetError{NetErrorKind::local, std::string(kPlainSecretRefusal)});
}

std::expected<ManageConnection, NetError> manage_open(const ManageTarget& t) {
    auto ws = ManageClient::open(t.server, t.connect_timeout, t.limits, t.tls);
    if (!ws) {
        // Before the upgrade the error already names the server and the trouble. Later failures
        // can quote the peer, so their text passes through wire_peer_text.
        if (!ws.error().upgrading) return std::unexpected(std::move(ws.error().error));
        return std::unexpected(NetError{NetErrorKind::answer,
                                        fmt::format("{} doesn't answer as a Zelto server: {}", server_display_text(t.server),
                                                    wire_peer_text(ws.error().error.text))});
    }
    return ManageConnection{std::move(*ws), t.limits, t.server};
}

std::expected<void, NetError> manage_send(ManageConnection& c, const ClientMessage& m) {
    auto bytes = wire_encode_client_msg(m);
    // A message that can't be encoded is a local error and nothing was sent; a failed send is a
    // connection error.
    if (!bytes) return std::unexpected(NetError{NetErrorKind::local, collab_error_text(bytes.error())});
    if (auto ok = c.ws.send_binary(*bytes); !ok)
        return std::unexpected(
            NetError{NetErrorKind::connection, fmt::format("the connection to the server dropped ({})", ok.error().text)});
    return {};
}

std::expected<manage::ServerAnswer, NetError> manage_await_admin(ManageConnection& c) {
    return wire_await_admin_answer(manage_reader(c), c.limits.server_message_max);
}
std::expected<manage::LibraryAnswer, NetError> manage_await_library(ManageConnection& c) {
    return wire_await_library_answer(manage_reader(c), c.limits.server_message_max);
}
std::expected<manage::PluginAnswer, NetError> manage_await_plugins(ManageConnection& c) {
    return wire_await_plugins_answer(manage_reader(c), c.limits.server_message_max);
}
std::expected<manage::HostInfo, NetError> manage_await_hosting(ManageConnection& c) {
    return wire_await_hosting(manage_reader(c), c.limits.server_message_max);
}

// Takes the connection by value, so the caller has to move it in and can't use it again.
void manage_close(ManageConnection c, std::chrono::milliseconds linger) {
    // A server that never closes must not hold a finished request (on the interface's thread for
    // blocking ones) for the whole read time-out: past the linger the socket is simply dropped.
    c.ws.close(linger);
}

}  // namespace zelto
