#pragma once
// Sending client messages through the engine's network link (`LiveState::link`). The helpers own
// the messages: without a link, or without a message, nothing is sent and the messages are dropped.
// They work with any link whose `send(session, message)` delivers one message and reports nothing.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zelto {

template <class Link, class Message>
concept LiveLink = requires(Link& link, std::uint64_t session, Message m) { link.send(session, std::move(m)); };

// One message.
template <class Link, class Message>
    requires LiveLink<Link, Message>
void live_net_send(Link* link, std::uint64_t session, Message message) {
    if (link) link->send(session, std::move(message));
}

// Every message, in list order, each with the same session.
template <class Link, class Message>
    requires LiveLink<Link, Message>
void live_net_send_all(Link* link, std::uint64_t session, std::vector<Message> messages) {
    if (!link) return;
    for (Message& m : messages) link->send(session, std::move(m));
}

// The message when there is one.
template <class Link, class Message>
    requires LiveLink<Link, Message>
void live_net_send_opt(Link* link, std::uint64_t session, std::optional<Message> message) {
    if (link && message) link->send(session, std::move(*message));
}

}  // namespace zelto
