#pragma once
// What a connection is for: its first message is one hello, which fixes the kind for the
// connection's whole life and so which messages may follow.
#include <cstdint>
#include <expected>
#include <string>

#include "zelto/collab/messages.hpp"
#include "zelto/collab_net/net_error.hpp"

namespace zelto {

enum class ConnKind : std::uint8_t { live, admin, publish, library, plugins, resolve };

// The kind a first message opens, or the refusal: "say hello first" for anything but a hello, the
// protocol text for a management hello of another protocol. A live `Hello` has its protocol checked
// at admission, after its file and token.
[[nodiscard]] std::expected<ConnKind, NetError> wire_first_message_kind(const ClientMessage& first);

// Whether `m` may follow the hello on a connection of `kind` (Ping everywhere).
bool wire_allowed_on(ConnKind kind, const ClientMessage& m);

// "protocol 3 isn't supported (this server speaks 2)".
std::string wire_protocol_refusal(std::uint32_t received);

}  // namespace zelto
