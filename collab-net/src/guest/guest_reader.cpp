#include "zelto/collab_net/guest/guest_reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "zelto/base/overload.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

namespace zelto {

namespace {

constexpr std::string_view kHostClosed = "the host closed the connection";
constexpr std::string_view kNoProofMade = "the host asks for a proof of this install's key, which couldn't be made";

SessionInfo own_info(const GuestReaderContext& ctx, const Welcome& w) {
    const Invite invite{ctx.server, ctx.file, ctx.token, std::nullopt};
    SessionInfo info;
    info.name = ctx.name;
    info.asked_name = ctx.name;
    info.name_from_hello = true;
    info.link = invite_app_link(invite);
    info.url = invite_ws_link(invite);
    info.address = server_display_text(ctx.server);
    info.client_id = w.client_id;
    info.role = SessionRole::guest;
    info.network = !is_loopback_address(ctx.server.host_port);
    info.view_only = w.access == Access::view;
    return info;
}

bool knows(const SessionView& view, std::uint32_t client_id) {
    return std::ranges::any_of(view.peers, [&](const Peer& p) { return p.client_id == client_id; });
}

void forget(SessionView& view, std::uint32_t client_id) {
    const auto it = std::ranges::find_if(view.peers, [&](const Peer& p) { return p.client_id == client_id; });
    if (it != view.peers.end()) view.peers.erase(it);
}

// The proof a welcome asks for, signed by the install's key; none when it asks none or can't be signed.
std::optional<Identify> identify_for(const Welcome& w, const GuestReaderContext& ctx) {
    if (!w.identity_nonce || !ctx.identity || !ctx.identity->sign) return std::nullopt;
    // Signed for the host this guest dialled and this connection: a host passing the nonce on from another
    // can't pass the proof back as made for it.
    const IdentityPlace place{ctx.server.host_port, ctx.channel};
    auto signature = ctx.identity->sign(collab_identity_payload(*w.identity_nonce, w.session, w.client_id, ctx.file, place));
    if (!signature) return std::nullopt;
    return collab_identify(ctx.identity->public_key, *signature, place);
}

void on_welcome(Welcome w, const GuestReaderContext& ctx, SessionView& view) {
    // Held only when this hello said so; otherwise it stays without a document, and the replica refuses it.
    if (auto* held = std::get_if<HeldCatchUp>(&w.catch_up)) held->doc = ctx.held;
    const std::uint64_t number =
        ctx.resume->welcomed(ResumePoint{.session = w.session, .seq = w.seq, .client_id = w.client_id, .secret = w.secret});
    std::vector<Peer> peers = w.peers;
    if (peers.size() > kGuestPeerLimit) peers.resize(kGuestPeerLimit);
    SessionInfo info = own_info(ctx, w);
    std::optional<Identify> identify = identify_for(w, ctx);
    if (identify) info.identity_key = collab_identity_fingerprint(collab_bytes_text(identify->public_key));
    view.peers = peers;
    view.own = info;
    (void)ctx.commands->try_send(guest_command::Welcomed{ctx.generation, number, std::move(identify)});
    ctx.inbox.push(net_event::Joined{std::move(info), std::move(peers)});
    ctx.inbox.push(net_event::Server{std::move(w)});
}

void on_peer_joined(Peer peer, const GuestReaderContext& ctx, SessionView& view) {
    if (view.own && peer.client_id == view.own->client_id) {
        view.own->name = peer.name;
        view.own->color = peer.color;
        view.own->name_from_hello = false;
        ctx.inbox.push(net_event::Joined{*view.own, view.peers});
        return;
    }
    forget(view, peer.client_id);
    // A host inventing ever new peers can't grow the guest's memory past a full session.
    if (view.peers.size() >= kGuestPeerLimit) return;
    view.peers.push_back(peer);
    ctx.inbox.push(net_event::PeerJoined{std::move(peer)});
}

}  // namespace

EndReason GuestReader::close_reason(std::uint16_t code, std::string_view text) {
    PeerReason said = wire_peer_reason(text);
    const std::string& safe = said.shown;
    switch (code) {
        case 1001: return end_reason::Ended{safe.empty() ? std::string("The host ended the session") : safe};
        case 1008: return end_reason::Refused{safe, std::move(said.details)};
        // The server's own "try again": an internal failure, a restart or its database away for now.
        case 1011:
            return end_reason::Lost{safe.empty() ? std::string("The server failed for a moment") : safe, true, std::move(said.details)};
        case 1012: return end_reason::Lost{safe.empty() ? std::string("The server is restarting") : safe, true, std::move(said.details)};
        case 1013: return end_reason::Lost{safe.empty() ? std::string("The server is busy") : safe, true, std::move(said.details)};
        default: return end_reason::Lost{std::string(kHostClosed)};
    }
}

std::optional<EndReason> GuestReader::on_message(ServerMessage message, const GuestReaderContext& ctx,
                                                 SessionView& view) {
    using Next = std::optional<EndReason>;
    // The message as it came, on to the app.
    const auto pass_on = [&] {
        ctx.inbox.push(net_event::Server{std::move(message)});
        return Next{};
    };
    return visit_every(message, Overload{
        [&](Welcome& m) -> Next {
            on_welcome(std::move(m), ctx, view);
            return {};
        },
        [&](ServerChanges& m) -> Next {
            ctx.resume->advance(m.accepted.seq);
            return pass_on();
        },
        [&](Reject&) -> Next { return pass_on(); },
        [&](ServerPresence& m) -> Next {
            // Only peers the host announced: unknown ids would each take a slot in the inbox.
            if (view.own && m.client_id != view.own->client_id && knows(view, m.client_id))
                ctx.inbox.set_presence(m.client_id, std::move(m.presence));
            return {};
        },
        [&](PeerJoined& m) -> Next {
            on_peer_joined(std::move(m.peer), ctx, view);
            return {};
        },
        [&](PeerLeft& m) -> Next {
            forget(view, m.client_id);
            ctx.inbox.push(net_event::PeerLeft{m.client_id});
            return {};
        },
        [&](Refused& m) -> Next {
            PeerReason said = wire_peer_reason(m.reason);
            return end_reason::Refused{std::move(said.shown), std::move(said.details)};
        },
        [&](ServerSignal& m) -> Next {
            ctx.inbox.push(net_event::Signal{m.client_id, std::move(m.signal)});
            return {};
        },
        [&](Hosting& m) -> Next {
            ctx.inbox.push(net_event::Hosting{*m.info});
            return {};
        },
        [&](Reported& m) -> Next {
            ctx.inbox.push(net_event::Reported{std::move(m.error)});
            return {};
        },
        // Heard already, as every message is.
        [](Pong&) -> Next { return {}; },
        // The management connections' answers and a join code's: a live session's host has no business sending
        // them, and they change nothing here.
        [](AdminAnswer&) -> Next { return {}; },
        [](LibraryReply&) -> Next { return {}; },
        [](PluginsReply&) -> Next { return {}; },
        [](Resolved&) -> Next { return {}; },
    });
}

GuestTaken GuestReader::take(const net::WsClientMessage& m, const GuestReaderContext& ctx, SessionView& view) {
    if (!m.binary) return GuestTaken{end_reason::Refused{"the host sent a text message"}, std::nullopt};
    auto decoded = wire_decode_server_msg(m.payload, ctx.limits.server_message_max);
    if (!decoded)
        return GuestTaken{end_reason::Refused{fmt::format("the host sent a message this version can't read ({})",
                                                          collab_error_text(decoded.error()))},
                          std::nullopt};
    // Whatever it is, pongs too: the host is there.
    ctx.inbox.heard(ctx.now());
    // A welcome held back for the proof is answered with the proof alone, and the real one waited for
    // within the same deadline: nothing of it reaches the session.
    if (const auto* w = std::get_if<Welcome>(&*decoded); w && collab_welcome_holds_back(*w)) {
        std::optional<Identify> proof = identify_for(*w, ctx);
        if (!proof) return GuestTaken{end_reason::Refused{std::string(kNoProofMade)}, std::nullopt};
        return GuestTaken{std::nullopt, std::nullopt, ClientMessage{std::move(*proof)}};
    }
    const bool welcome = std::holds_alternative<Welcome>(*decoded);
    if (auto end = on_message(std::move(*decoded), ctx, view)) return GuestTaken{std::move(end), std::nullopt};
    if (welcome) return GuestTaken{std::nullopt, net::WsReadWait{std::nullopt, ctx.limits.session_read_timeout}};
    return GuestTaken{};
}

GuestReader::Reading GuestReader::reading(const GuestReaderContext& ctx) {
    Reading r;
    r.wait = net::WsReadWait{NetClock::now() + ctx.limits.session_read_timeout, ctx.limits.session_read_timeout};
    // Only the bytes cross to the session: the link stays free for the writes and deadlines.
    r.take = [&ctx](net::WsClientMessage& m, net::WsReadWait&) {
        return ctx.commands->try_send(guest_command::Received{std::move(m), ctx.generation});
    };
    r.ended = [&ctx](std::optional<net::WsClientError> failed) {
        using Kind = net::WsClientError::Kind;
        EndReason reason = end_reason::Lost{std::string(kHostClosed)};
        if (failed) {
            if (failed->kind == Kind::too_large)
                reason = end_reason::Refused{"the host sent a message over the size limit"};
            else if (failed->kind == Kind::closed)
                reason = close_reason(failed->close.code, failed->close.reason);
            else
                reason = end_reason::Lost{failed->text};
        }
        (void)ctx.commands->try_send(guest_command::ReaderEnded{std::move(reason), ctx.generation});
    };
    return r;
}

}  // namespace zelto
