/*
 * Waits on a connection for the server's answer to a request and turns what goes wrong into a
 * NetError. The public functions differ only in the message type they wait for and the value they
 * take out of it; the shared loop calls read until a message decides the result. Keep-alive
 * traffic is passed over, while a text message, a close, a refusal, an unreadable message or an
 * answer of another type ends the wait. Failures of the link are reported as connection, unusable
 * answers as answer, and refusals as refused or too_old.
 */
#include "zelto/collab_net/wire/wire_await.hpp"

#include <fmt/format.h>

#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

namespace zelto {

namespace {

// Holder is the message alternative to wait for, Answer is what the caller gets, and take moves
// the one out of the other. No deadline is kept here, so how long a silent server is waited for
// depends on read.
template <class Holder, class Answer, class Take>
std::expected<Answer, NetError> await(const WsReadNext& read, std::uint64_t limit, Take take) {
    using Kind = WsIncoming::Kind;
    using enum NetErrorKind;
    for (;;) {
        auto next = read();
        if (!next)
            return std::unexpected(
                NetError{connection, fmt::format("no answer from the server ({})", wire_peer_text(next.error().text))});
        switch (next->kind) {
            case Kind::text: return std::unexpected(NetError{answer, "the server sent a text message"});
            case Kind::ping:
            case Kind::pong:
            case Kind::frame: continue;
            case Kind::close:
                if (next->close_reason && !next->close_reason->empty())
                    return std::unexpected(NetError{
                        connection, fmt::format("the server closed the connection: {}", wire_peer_text(*next->close_reason))});
                return std::unexpected(NetError{connection, "the server closed the connection"});
            // Only a binary message gets past the switch to be decoded.
            case Kind::binary: break;
        }
        auto m = wire_decode_server_msg(next->payload, limit);
        if (!m)
            return std::unexpected(NetError{
                answer, fmt::format("the server sent a message this version can't read ({})", collab_error_text(m.error()))});
        // This Pong is the protocol's own message, carried in a binary one, and not the WebSocket
        // pong skipped above.
        if (std::holds_alternative<Pong>(*m)) continue;
        // The one place a refusal comes off the wire: an older server's is told apart here.
        if (const auto* no = std::get_if<Refused>(&*m)) {
            PeerReason said = wire_peer_reason(no->reason);
            // The text is built before said.shown is moved into the error. The error's kind is
            // chosen from the reason as received, not from the form shown to the user.
            std::string text = fmt::format("{}{}", kServerRefusedPrefix, said.shown);
            return std::unexpected(NetError{no->reason == kUnreadableRefusal ? too_old : refused, std::move(text),
                                            std::move(said.shown), std::move(said.details)});
        }
        if (auto* got = std::get_if<Holder>(&*m)) return take(*got);
        return std::unexpected(NetError{answer, "the server sent something other than an answer"});
    }
}

}  // namespace

std::expected<manage::ServerAnswer, NetError> wire_await_admin_answer(const WsReadNext& read, std::uint64_t limit) {
    return await<AdminAnswer, manage::ServerAnswer>(read, limit, [](AdminAnswer& a) { return std::move(*a.answer); });
}
std::expected<manage::LibraryAnswer, NetError> wire_await_library_answer(const WsReadNext& read,
                                                                           std::uint64_t limit) {
    return await<LibraryReply, manage::LibraryAnswer>(read, limit,
                                                    [](LibraryReply& a) { return std::move(*a.answer); });
}
std::expected<manage::PluginAnswer, NetError> wire_await_plugins_answer(const WsReadNext& read,
                                                                          std::uint64_t limit) {
    return await<PluginsReply, manage::PluginAnswer>(read, limit,
                                                   [](PluginsReply& a) { return std::move(*a.answer); });
}

std::expected<manage::HostInfo, NetError> wire_await_hosting(const WsReadNext& read, std::uint64_t limit) {
    return await<Hosting, manage::HostInfo>(read, limit, [](Hosting& h) { return std::move(*h.info); });
}
std::expected<Resolved, NetError> wire_await_resolved(const WsReadNext& read, std::uint64_t limit) {
    return await<Resolved, Resolved>(read, limit, [](Resolved& r) { return std::move(r); });
}

}  // namespace zelto
