#include "zelto/collab_net/wire/wire_await.hpp"

#include <fmt/format.h>

#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

namespace zelto {

namespace {

template <class Holder, class Answer, class Take>
std::expected<Answer, std::string> await(const WsReadNext& read, std::uint64_t limit, Take take) {
    using Kind = WsIncoming::Kind;
    for (;;) {
        auto next = read();
        if (!next) return std::unexpected(fmt::format("no answer from the server ({})", wire_peer_text(next.error())));
        switch (next->kind) {
            case Kind::text: return std::unexpected("the server sent a text message");
            case Kind::ping:
            case Kind::pong:
            case Kind::frame: continue;
            case Kind::close:
                if (next->close_reason && !next->close_reason->empty())
                    return std::unexpected(
                        fmt::format("the server closed the connection: {}", wire_peer_text(*next->close_reason)));
                return std::unexpected("the server closed the connection");
            case Kind::binary: break;
        }
        auto m = wire_decode_server_msg(next->payload, limit);
        if (!m)
            return std::unexpected(
                fmt::format("the server sent a message this version can't read ({})", collab_error_text(m.error())));
        if (std::holds_alternative<Pong>(*m)) continue;
        if (const auto* refused = std::get_if<Refused>(&*m))
            return std::unexpected(fmt::format("the server refused: {}", wire_peer_text(refused->reason)));
        if (auto* answer = std::get_if<Holder>(&*m)) return take(*answer);
        return std::unexpected("the server sent something other than an answer");
    }
}

}  // namespace

std::expected<manage::ServerAnswer, std::string> wire_await_admin_answer(const WsReadNext& read, std::uint64_t limit) {
    return await<AdminAnswer, manage::ServerAnswer>(read, limit, [](AdminAnswer& a) { return std::move(*a.answer); });
}
std::expected<manage::LibraryAnswer, std::string> wire_await_library_answer(const WsReadNext& read,
                                                                           std::uint64_t limit) {
    return await<LibraryReply, manage::LibraryAnswer>(read, limit,
                                                    [](LibraryReply& a) { return std::move(*a.answer); });
}
std::expected<manage::PluginAnswer, std::string> wire_await_plugins_answer(const WsReadNext& read,
                                                                          std::uint64_t limit) {
    return await<PluginsReply, manage::PluginAnswer>(read, limit,
                                                   [](PluginsReply& a) { return std::move(*a.answer); });
}

std::expected<manage::HostInfo, std::string> wire_await_hosting(const WsReadNext& read, std::uint64_t limit) {
    return await<Hosting, manage::HostInfo>(read, limit, [](Hosting& h) { return std::move(*h.info); });
}
std::expected<Resolved, std::string> wire_await_resolved(const WsReadNext& read, std::uint64_t limit) {
    return await<Resolved, Resolved>(read, limit, [](Resolved& r) { return std::move(r); });
}

}  // namespace zelto
