#include "zelto/collab_net/wire/wire_connection.hpp"

#include <fmt/format.h>

#include "zelto/collab_net/wire/wire_codec.hpp"

namespace zelto {

std::string wire_protocol_refusal(std::uint32_t received) {
    return fmt::format("protocol {} isn't supported (this server speaks {})", received, kWireProtocol);
}

std::expected<ConnKind, NetError> wire_first_message_kind(const ClientMessage& first) {
    const auto checked = [](std::uint32_t protocol, ConnKind kind) -> std::expected<ConnKind, NetError> {
        if (protocol != kWireProtocol) return std::unexpected(NetError{NetErrorKind::answer, wire_protocol_refusal(protocol)});
        return kind;
    };
    if (std::holds_alternative<Hello>(first)) return ConnKind::live;
    if (const auto* h = std::get_if<AdminHello>(&first)) return checked(h->protocol, ConnKind::admin);
    if (const auto* h = std::get_if<PublishHello>(&first)) return checked(h->protocol, ConnKind::publish);
    if (const auto* h = std::get_if<LibraryHello>(&first)) return checked(h->protocol, ConnKind::library);
    if (const auto* h = std::get_if<PluginsHello>(&first)) return checked(h->protocol, ConnKind::plugins);
    if (const auto* h = std::get_if<Resolve>(&first)) return checked(h->protocol, ConnKind::resolve);
    return std::unexpected(NetError{NetErrorKind::answer, "say hello first"});
}

bool wire_allowed_on(ConnKind kind, const ClientMessage& m) {
    if (std::holds_alternative<Ping>(m)) return kind != ConnKind::resolve;
    switch (kind) {
        case ConnKind::live:
            return std::holds_alternative<ClientChanges>(m) || std::holds_alternative<ClientPresence>(m) ||
                   std::holds_alternative<Ack>(m) || std::holds_alternative<ClientSignal>(m) ||
                   std::holds_alternative<Report>(m);
        case ConnKind::admin:
        case ConnKind::publish: return std::holds_alternative<AdminCall>(m);
        case ConnKind::library: return std::holds_alternative<LibraryCall>(m);
        case ConnKind::plugins: return std::holds_alternative<PluginsCall>(m);
        case ConnKind::resolve: return false;
    }
    return false;
}

}  // namespace zelto
