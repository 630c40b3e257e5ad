#include "zelto/collab_net/guest/guest_session.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <future>
#include <memory>
#include <utility>

#include "zelto/collab/hub.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/guest/guest_connect.hpp"
#include "zelto/collab_net/guest/guest_reader.hpp"
#include "zelto/collab_net/lease_proof.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

namespace zelto {

namespace {

constexpr std::string_view kDropped = "the connection dropped";
// How long a leave waits for the host to answer its close.
constexpr std::chrono::milliseconds kCloseLinger{500};

// Queued on the link, which owns the bytes from here on: a write that fails later cuts the connection,
// and its reader's end says why. False when the link refuses it (closing, ended or its queue full).
bool write_message(net::WsLink& link, const ClientMessage& m, const net::NetLimits& limits, net::WsLink::Sent sent = {}) {
    auto bytes = wire_encode_client_msg(m);
    return bytes && link.send(std::move(*bytes), limits.write_timeout, std::move(sent));
}

// The hello on the wire before the leave gate opens again: a close of the gate that has returned
// leaves no hello of this session still to go out. The wait owns all it shares with the link's thread.
bool write_hello(net::WsLink& link, const Hello& hello, const net::NetLimits& limits) {
    auto out = std::make_shared<std::promise<bool>>();
    auto gone = out->get_future();
    if (!write_message(link, hello, limits, [out](std::optional<net::WsClientError> e) { out->set_value(!e); }))
        return false;
    // The link's own time-out ends the write; past it and a margin its thread is stuck, and it is cut.
    if (gone.wait_for(limits.write_timeout + std::chrono::seconds(5)) == std::future_status::ready) return gone.get();
    link.cut();
    return false;
}

// One connection from connect to its end; `pending` (presence held while not welcomed) outlives it.
class Connection {
public:
    Connection(GuestConfig& c, std::shared_ptr<SharedResume> resume, std::uint64_t generation, bool& welcomed,
               GuestTries& tries, std::optional<PeerPresence>& pending)
        : c_(c), resume_(std::move(resume)), generation_(generation), welcomed_(welcomed), tries_(tries),
          pending_(pending) {}

    EndReason run() {
        // The file in the request lets a proxy send one file's guests to one server process; the
        // server itself reads the file from the hello, so any server takes either form. The link's
        // proof lets a server process take the file's lease for it before the hello.
        ServerAddress at = c_.server;
        at.path = fmt::format("{}?file={}&{}={}", c_.server.path, c_.file, kLeaseProofParam, lease_proof(c_.token));
        auto opened = c_.connect(at, c_.connect_timeout, c_.limits);
        if (!opened) {
            // A dropped connection says nothing about what answers there.
            if (opened.error().kind != NetErrorKind::answer)
                return end_reason::Lost{std::move(opened.error().text), false, {}, opened.error().reached};
            return end_reason::Lost{fmt::format("{} doesn't answer as a Zelto session: {}",
                                                server_display_text(c_.server), opened.error().text)};
        }
        // Left while connecting (a proxy retrying a dead server holds the request for seconds): its
        // hello would take the member's place from the session that followed it.
        if (left_while_connecting()) {
            opened->close(kCloseLinger, 1000);
            return end_reason::Left{};
        }
        GuestReaderContext ctx{c_.server, c_.file,   c_.token,    c_.name,    c_.limits, c_.commands,
                               c_.inbox,  resume_,   generation_, c_.identity, claims_held() ? c_.held->doc : nullptr};
        if (c_.identity) ctx.channel = guest_channel_value(*opened);
        ctx.now = c_.time.now;
        GuestReader::Reading reading = GuestReader::reading(ctx);
        // Paced: the session decodes each message and asks for the next, so the link's thread only moves bytes.
        auto link = net::WsLink::start(std::move(*opened), "live-guest-read", reading.wait, std::move(reading.take),
                                       std::move(reading.ended), c_.limits.queued_budget_per_connection,
                                       net::WsReads::paced);
        if (!link) return end_reason::Lost{std::move(link.error())};
        EndReason end = session(*link, ctx);
        // A leave's close ends the link by itself, within its linger.
        if (!std::holds_alternative<end_reason::Left>(end)) link->cut();
        // Reached, this connection's loss is a cut whenever it came.
        if (auto* lost = std::get_if<end_reason::Lost>(&end)) lost->cut = true;
        return end;
    }

private:
    // The hello says it holds the file only on a first join: a rejoin's welcome is a delta or a snapshot.
    bool claims_held() const { return c_.held && c_.held->doc && !resume_->get(); }

    // Before this connection's reader runs, the queue holds nothing of its own: what isn't a leave
    // is kept as the session would keep it before its welcome.
    bool left_while_connecting() {
        while (auto cmd = c_.commands->try_receive()) {
            if (std::holds_alternative<guest_command::Leave>(*cmd)) return true;
            if (auto* p = std::get_if<guest_command::Presence>(&*cmd)) pending_ = std::move(p->presence);
        }
        return c_.commands->closed();
    }

    EndReason session(net::WsLink& link, const GuestReaderContext& ctx) {
        SessionView view;
        const auto write = [&](const ClientMessage& m) { return write_message(link, m, c_.limits); };
        Throttle<PeerPresence> throttle;
        NetInstant last_send = c_.time.now();
        NetInstant last_ping = last_send;
        // A ping is due after the ping interval without a send, and as often while the host says nothing:
        // presence alone gets no answer, and the host must be heard for the app to know it is there.
        const auto ping_due = [&] {
            const NetInstant heard = std::max(c_.inbox.last_heard().value_or(last_ping), last_ping);
            return std::min(last_send, heard) + c_.limits.ping_interval;
        };
        bool said = false;
        if (!c_.leave_gate->unless_closed([&] { said = write_hello(link, Guest::hello(c_, *resume_), c_.limits); })) {
            link.close(1000, kCloseLinger);
            return end_reason::Left{};
        }
        if (!said) return end_reason::Lost{std::string(kDropped)};
        bool ready = false;
        std::uint64_t welcome_number = 0;
        for (;;) {
            NetInstant now = c_.time.now();
            NetInstant deadline = ping_due();
            if (const auto d = throttle_deadline(throttle, now); d && *d < deadline) deadline = *d;
            auto cmd = c_.time.wait(*c_.commands, deadline, GuestWait::session);
            now = c_.time.now();
            std::optional<ClientMessage> queued;
            std::optional<PeerPresence> presence;
            if (!cmd && c_.commands->closed()) cmd = guest_command::Leave{};
            if (cmd) {
                if (auto* p = std::get_if<guest_command::Presence>(&*cmd)) {
                    if (ready)
                        presence = throttle_offer(throttle, std::move(p->presence), now);
                    else
                        pending_ = std::move(p->presence);
                } else if (auto* s = std::get_if<guest_command::Send>(&*cmd)) {
                    // Before the welcome the host would refuse it; the replica resends its
                    // unconfirmed batches after each welcome, so nothing is lost. A batch the app made
                    // under an earlier welcome than this one comes again in that resend, behind older ones
                    // (one made before any welcome has no replica's resend to wait for).
                    const bool earlier_batch = std::holds_alternative<ClientChanges>(s->message) && s->welcomes != 0 &&
                                               s->welcomes < welcome_number;
                    if (ready && !earlier_batch) queued = std::move(s->message);
                } else if (std::holds_alternative<guest_command::Leave>(*cmd)) {
                    link.close(1000, kCloseLinger);
                    return end_reason::Left{};
                } else if (auto* w = std::get_if<guest_command::Welcomed>(&*cmd)) {
                    if (w->generation == generation_) {
                        if (w->identify && !write(*w->identify)) return end_reason::Lost{std::string(kDropped)};
                        welcome_number = w->welcomes;
                        // Taken or not, the copy is no longer what the file is: later joins are rejoins.
                        c_.held.reset();
                        tries_ = {};
                        welcomed_ = true;
                        ready = true;
                        if (pending_) presence = throttle_offer(throttle, *std::exchange(pending_, std::nullopt), now);
                    }
                } else if (auto* e = std::get_if<guest_command::ReaderEnded>(&*cmd)) {
                    if (e->generation == generation_) return std::move(e->reason);
                } else if (auto* r = std::get_if<guest_command::Received>(&*cmd)) {
                    if (r->generation == generation_) {
                        GuestTaken taken = GuestReader::take(r->message, ctx, view);
                        if (taken.end) return std::move(*taken.end);
                        link.read_more(taken.next);
                    }
                }
            }
            if (queued) {
                last_send = now;
                if (!write(*queued)) return end_reason::Lost{std::string(kDropped)};
            }
            if (!presence) presence = throttle_poll(throttle, now);
            if (presence) {
                last_send = now;
                if (!write(ClientPresence{std::move(*presence)}))
                    return end_reason::Lost{std::string(kDropped)};
            }
            if (now >= ping_due()) {
                last_send = now;
                last_ping = now;
                if (!write(Ping{})) return end_reason::Lost{std::string(kDropped)};
            }
        }
    }

    GuestConfig& c_;
    std::shared_ptr<SharedResume> resume_;
    std::uint64_t generation_;
    bool& welcomed_;
    GuestTries& tries_;
    std::optional<PeerPresence>& pending_;
};

// False when the run ends during the pause.
bool wait_to_reconnect(GuestConfig& c, net::NetLimits::Duration delay, std::optional<PeerPresence>& pending) {
    const NetInstant deadline = c.time.now() + delay;
    for (;;) {
        auto cmd = c.time.wait(*c.commands, deadline, GuestWait::reconnect);
        if (!cmd) return !c.commands->closed();
        if (std::holds_alternative<guest_command::Leave>(*cmd)) return false;
        if (auto* p = std::get_if<guest_command::Presence>(&*cmd)) pending = std::move(p->presence);
    }
}

}  // namespace

GuestTime guest_real_time() {
    return GuestTime{[] { return NetClock::now(); },
                     [](GuestChannel& ch, NetInstant deadline, GuestWait) { return ch.receive_until(deadline); }};
}

Hello Guest::hello(const GuestConfig& config, const SharedResume& resume) {
    Hello h = guest_hello(config.file, config.token, config.name, "");
    h.rejoin = resume.get();
    // After a rejoin without its secret the proof would read as that secret (and such a host has no
    // secrets to check it by).
    if (!h.rejoin || h.rejoin->secret) h.member = config.member;
    // Only a hub that checks the place a proof names is offered one: a proof for an earlier one's check
    // could be passed on by any host to another.
    if (config.identity) h.version += fmt::format(" {}", kIdentityFeature);
    if (!h.rejoin && config.held && config.held->doc) h.version += " " + collab_held_word(config.held->seq);
    return h;
}

net::NetLimits::Duration Guest::backoff(const GuestConfig& config, std::uint32_t attempt) {
    const std::uint32_t shift = std::min<std::uint32_t>(attempt == 0 ? 0 : attempt - 1, 16);
    const auto base = config.backoff_base.count();
    const auto max = config.backoff_max.count();
    // Saturating: base << 16 of a large base would overflow.
    const auto scaled = base > (max >> shift) ? max : base << shift;
    return net::NetLimits::Duration(std::min(scaled, max));
}

GuestNext Guest::after_end(const EndReason& reason, const GuestConfig& config, bool welcomed, GuestTries& tries) {
    // What the host said in its own program's words, behind the plain sentence shown.
    std::visit(
        [&](const auto& r) {
            if constexpr (requires { r.details; })
                if (config.warn && !r.details.empty())
                    config.warn("zelto_collab_net::join", fmt::format("live session: the host's own words: {}", r.details));
        },
        reason);
    const auto failed = [](std::string text) {
        return GuestNext{NetEvent{net_event::Status{status::Failed{std::move(text)}}}, std::nullopt};
    };
    return std::visit(
        [&](const auto& r) -> GuestNext {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, end_reason::Lost>) {
                // A join the host asks to try again (a server restarting, its database back in a moment,
                // another process holding the file, a rejoin's place held a moment longer by the
                // connection it replaces) tries as a reconnect does, first join or not; so does one
                // that reached the host and was cut or timed out before its welcome.
                if (!welcomed && !r.again && !r.cut) return failed(fmt::format("Couldn't join the live session: {}", r.text));
                tries.attempts += 1;
                // Only the losses the host didn't ask for count: while it answers "try again" (its
                // database away, however long) the session waits, its changes kept to send once in.
                if (!r.again) tries.unasked += 1;
                if (tries.unasked > config.max_attempts)
                    return failed(welcomed ? fmt::format("Lost the connection to the host ({})", r.text)
                                           : fmt::format("Couldn't join the live session: {}", r.text));
                if (config.log)
                    config.log("zelto_collab_net::join", fmt::format("live session: connection lost ({}); reconnecting, attempt {}",
                                                                     r.text, tries.attempts));
                config.inbox.push(net_event::Status{status::Reconnecting{tries.attempts, r.text, r.again}});
                return GuestNext{std::nullopt, backoff(config, tries.attempts)};
            } else if constexpr (std::is_same_v<R, end_reason::Refused>) {
                return failed(fmt::format("The host refused: {}", r.text));
            } else if constexpr (std::is_same_v<R, end_reason::Ended>) {
                return GuestNext{NetEvent{net_event::Ended{r.text}}, std::nullopt};
            } else if constexpr (std::is_same_v<R, end_reason::JoinFailed>) {
                return failed(r.text);
            } else {
                return GuestNext{};
            }
        },
        reason);
}

std::expected<ResolvedCode, EndReason> Guest::check_resolved(const GuestConfig& config,
                                                             std::expected<ResolvedCode, NetError> answer) {
    if (answer) {
        if (invite_id_text(answer->file, 1, 64) && invite_id_text(answer->token, 16, 128)) return std::move(*answer);
        return std::unexpected(end_reason::JoinFailed{"the server answered the join code with something that isn't a file"});
    }
    const std::string text = wire_peer_text(answer.error().text);
    switch (answer.error().kind) {
        case NetErrorKind::too_old:
            return std::unexpected(end_reason::JoinFailed{fmt::format(
                "{} doesn't know join codes yet (it runs an older version): ask for the invite link instead",
                server_display_text(config.server))});
        // Each names the server asked: a code is asked at one server, maybe not the one it came from.
        case NetErrorKind::refused:
            return std::unexpected(end_reason::JoinFailed{
                fmt::format("{} (asked at {})", wire_peer_text(answer.error().reason), server_display_text(config.server))});
        default:
            return std::unexpected(end_reason::JoinFailed{
                fmt::format("Couldn't reach {} to look up the code ({})", server_display_text(config.server), text)});
    }
}

void Guest::join(GuestConfig config) {
    if (!config.connect) config.connect = guest_connect_plain;
    if (config.code) {
        config.inbox.push(net_event::Status{status::Connecting{}});
        std::expected<ResolvedCode, NetError> answer =
            config.resolve ? config.resolve(config.server, *config.code, config.limits, config.connect_timeout)
                           : std::unexpected(NetError{NetErrorKind::local, "join codes can't be looked up here"});
        auto checked = check_resolved(config, std::move(answer));
        if (!checked) {
            GuestTries tries;
            if (auto next = after_end(checked.error(), config, false, tries); next.final_event)
                config.inbox.push(std::move(*next.final_event));
            return;
        }
        config.code.reset();
        config.file = std::move(checked->file);
        config.token = std::move(checked->token);
    }
    run(config);
}

void Guest::run(GuestConfig& config) {
    if (!config.connect) config.connect = guest_connect_plain;
    auto resume = std::make_shared<SharedResume>(config.resume);
    config.inbox.push(net_event::Status{status::Connecting{}});
    bool welcomed = false;
    GuestTries tries;
    std::uint64_t generation = 0;
    std::optional<PeerPresence> pending;
    for (;;) {
        generation += 1;
        const EndReason end = Connection(config, resume, generation, welcomed, tries, pending).run();
        GuestNext next = after_end(end, config, welcomed, tries);
        if (next.final_event) {
            config.inbox.push(std::move(*next.final_event));
            return;
        }
        if (!next.delay || !wait_to_reconnect(config, *next.delay, pending)) return;
    }
}

}  // namespace zelto
