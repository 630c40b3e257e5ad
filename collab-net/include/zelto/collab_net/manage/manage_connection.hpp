#pragma once
// A short management connection to a collaboration server: opened, one message sent at a time and
// its answer awaited, closed. Every failure has its kind and one sentence for the user; nothing is retried.
#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "zelto/collab/messages.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/manage/manage_client.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/net/net_limits.hpp"
#include "zelto/collab_net/tls/tls_roots.hpp"

namespace zelto {

inline constexpr std::string_view kManageVersion = "0.5.1";
// After a success the server's own close is waited for this long at most, then the socket dropped.
inline constexpr std::chrono::milliseconds kManageCloseLinger{2000};
inline constexpr std::string_view kPlainSecretRefusal =
    "this server's address isn't encrypted: use its wss:// address to send a key or owner token";

struct ManageConnection {
    ManageClient ws;
    net::NetLimits limits;
    ServerAddress server;
};

// The TLS configuration a connection uses: none means the process's own.
struct ManageTarget {
    ServerAddress server;
    net::NetLimits limits;
    std::chrono::milliseconds connect_timeout{net::NetLimits::hub_profile().connect_timeout};
    const TlsConfig* tls = nullptr;
};

// "0.5.1 signals hosting", the long client text of host and join-code openings.
std::string manage_long_client();

[[nodiscard]] std::expected<ManageConnection, NetError> manage_open(const ManageTarget& target);
[[nodiscard]] std::expected<void, NetError> manage_send(ManageConnection& c, const ClientMessage& m);
[[nodiscard]] std::expected<manage::ServerAnswer, NetError> manage_await_admin(ManageConnection& c);
[[nodiscard]] std::expected<manage::LibraryAnswer, NetError> manage_await_library(ManageConnection& c);
[[nodiscard]] std::expected<manage::PluginAnswer, NetError> manage_await_plugins(ManageConnection& c);
[[nodiscard]] std::expected<manage::HostInfo, NetError> manage_await_hosting(ManageConnection& c);
// Close frame, then whatever arrives is dropped until the server closes or the linger ends.
void manage_close(ManageConnection c, std::chrono::milliseconds linger = kManageCloseLinger);

// A key or owner token goes only over TLS, or to this machine.
[[nodiscard]] std::expected<void, NetError> manage_secret_allowed(const ServerAddress& server);

}  // namespace zelto
