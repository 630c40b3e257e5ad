/*
 * Decides what a connection is for and what may be said on it. wire_first_message_kind maps the
 * opening message to a ConnKind or a refusal, and wire_allowed_on needs that kind to judge the
 * messages after it.
 */
#include "zelto/collab_net/wire/wire_connection.hpp"

#include <fmt/format.h>

#include "zelto/base/overload.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"

namespace zelto {

std::string wire_protocol_refusal(std::uint32_t received) {
    return fmt::format("protocol {} isn't supported (this server speaks {})", received, kWireProtocol);
}

std::expected<ConnKind, NetError> wire_first_message_kind(const ClientMessage& first) {
    // The versions must be equal: a newer peer is turned away like an older one, with the text
    // from wire_protocol_refusal.
    const auto checked = [](std::uint32_t protocol, ConnKind kind) -> std::expected<ConnKind, NetError> {
        if (protocol != kWireProtocol) return std::unexpected(NetError{NetErrorKind::answer, wire_protocol_refusal(protocol)});
        return kind;
    };
    using Kind = std::expected<ConnKind, NetError>;
    // Hello passes without a protocol check here, unlike the other opening messages. A message
    // that belongs on an open connection gets an error instead of a kind.
    return visit_every(first, Overload{
        [](const Hello&) -> Kind { return ConnKind::live; },
        [&](const AdminHello& h) { return checked(h.protocol, ConnKind::admin); },
        [&](const PublishHello& h) { return checked(h.protocol, ConnKind::publish); },
        [&](const LibraryHello& h) { return checked(h.protocol, ConnKind::library); },
        [&](const PluginsHello& h) { return checked(h.protocol, ConnKind::plugins); },
        [&](const Resolve& h) { return checked(h.protocol, ConnKind::resolve); },
        alike<ClientChanges, ClientPresence, Ack, Ping, ClientSignal, AdminCall, LibraryCall, PluginsCall, Report, Identify>(
            [](const auto&) -> Kind { return std::unexpected(NetError{NetErrorKind::answer, "say hello first"}); }),
    });
}

// A resolve connection takes nothing after its opening message, not even a ping. An AdminCall
// passes on a publish connection as well as on an admin one.
bool wire_allowed_on(ConnKind kind, const ClientMessage& m) {
    return visit_every(m, Overload{
        [&](const Ping&) { return kind != ConnKind::resolve; },
        alike<ClientChanges, ClientPresence, Ack, ClientSignal, Report>([&](const auto&) { return kind == ConnKind::live; }),
        [&](const AdminCall&) { return kind == ConnKind::admin || kind == ConnKind::publish; },
        [&](const LibraryCall&) { return kind == ConnKind::library; },
        [&](const PluginsCall&) { return kind == ConnKind::plugins; },
        // The hellos come first or not at all; a proof only on a member's connection, which the session reads.
        alike<Hello, AdminHello, LibraryHello, PluginsHello, PublishHello, Resolve, Identify>([](const auto&) { return false; }),
    });
}

}  // namespace zelto
