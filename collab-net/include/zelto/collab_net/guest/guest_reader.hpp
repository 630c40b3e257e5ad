#pragma once
// The reading side of one guest connection: every message the host sends, decoded, kept in the
// guest's view of the session, remembered as the point to rejoin from, and passed on as events.
// A host is not trusted: its texts are made safe to show and what it can make the guest hold is
// bounded.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/collab_net/guest/guest_records.hpp"
#include "zelto/net/ws_link.hpp"

namespace zelto {

// As many peers as a session admits; a host announcing more is not believed.
inline constexpr std::size_t kGuestPeerLimit = 256;

struct SessionView {
    std::vector<Peer> peers;
    std::optional<SessionInfo> own;
};

struct GuestReaderContext {
    ServerAddress server;
    std::string file;
    std::string token;
    std::string name;
    net::NetLimits limits;
    std::shared_ptr<GuestChannel> commands;
    InboxHandle inbox;
    std::shared_ptr<SharedResume> resume;
    std::uint64_t generation = 0;
    std::shared_ptr<const IdentitySigner> identity{};
    // What a welcome saying this client holds the file is answered from (none: such a welcome has no document).
    std::shared_ptr<const CollabDoc> held{};
    // The connection's channel value (IdentityPlace), as hex; empty over a plain connection.
    std::string channel{};
    // The session's clock: each message read is stamped with it in the inbox.
    std::function<NetInstant()> now = [] { return NetClock::now(); };
};

// What the session does after taking one message: end the connection, or read on (after a welcome,
// each read waiting out the socket's silence from then on).
struct GuestTaken {
    std::optional<EndReason> end;
    std::optional<net::WsReadWait> next;
    // What goes back at once, before the welcome: the proof a welcome held back asks for.
    std::optional<ClientMessage> reply{};
};

struct GuestReader {
    // A connection's reading on its paced link: each message goes to the session's channel as it is,
    // for the session to decode and take, and the link reads the next once asked; at the connection's
    // end ReaderEnded is sent. Until the welcome every read is within one deadline (pings can't keep a
    // host that never welcomes). `ctx` outlives the link.
    struct Reading {
        net::WsReadWait wait;
        net::WsLink::Take take;
        net::WsLink::Ended ended;
    };
    static Reading reading(const GuestReaderContext& ctx);
    // One message read, on the session's strand: decoded, stamped as heard and taken into `view`.
    static GuestTaken take(const net::WsClientMessage& message, const GuestReaderContext& ctx, SessionView& view);
    // Nothing: go on reading.
    static std::optional<EndReason> on_message(ServerMessage message, const GuestReaderContext& ctx, SessionView& view);
    static EndReason close_reason(std::uint16_t code, std::string_view text);
};

}  // namespace zelto
