#include "zelto/collab_net/guest/guest_session.hpp"

#include <fmt/format.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <optional>

#include <algorithm>
#include <thread>
#include <vector>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "zelto/base/spawn_owned.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/guest/guest_connect.hpp"
#include "zelto/collab_net/guest/guest_reader.hpp"
#include "zelto/collab_net/guest/guest_strand.hpp"
#include "zelto/collab_net/lease_proof.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

namespace zelto {

namespace {

constexpr std::string_view kDropped = "the connection dropped";
// The longest pause before a try the host asked for.
constexpr std::chrono::seconds kAskedPauseMax{2};
// How long a leave waits for the host to answer its close.
constexpr std::chrono::milliseconds kCloseLinger{500};

// Queued on the link, which owns the bytes from here on: a write that fails later cuts the connection,
// and its reader's end says why. False when the link refuses it (closing, ended or its queue full).
bool write_message(net::WsLink& link, const ClientMessage& m, const net::NetLimits& limits, net::WsLink::Sent sent = {}) {
    auto bytes = wire_encode_client_msg(m);
    return bytes && link.send(std::move(*bytes), limits.write_timeout, std::move(sent));
}

// A session's run on its strand: one connection at a time, each command and each message the link
// read taken as it comes (the channel wakes the strand), the pings and the held presence due on one
// timer, the pause before a reconnect on another. Nothing on the strand waits on the network or on
// another thread: a connection's lookup, connect, TLS handshake and upgrade are asynchronous steps on a
// strand of the same context, handed in once open (a leave cancels them), its link runs there too, and a
// link that ended goes out of the way until it has run out, so sessions beside it on one client context
// go on meanwhile.
class GuestConn {
public:
    GuestConn(GuestConfig& c, boost::asio::io_context& io, GuestStrand& strand, GuestClock& clock,
              std::function<void()> finished)
        : c_(c), io_(io), strand_(strand), clock_(clock), finished_(std::move(finished)),
          resume_(std::make_shared<SharedResume>(c.resume)), joining_timer_(clock.timer(strand, GuestTimerKind::joining)),
          session_timer_(clock.timer(strand, GuestTimerKind::session)),
          pause_timer_(clock.timer(strand, GuestTimerKind::reconnect)) {}
    GuestConn(const GuestConn&) = delete;
    GuestConn& operator=(const GuestConn&) = delete;
    // Off the strand, once the run is over: an opening still under way is cancelled and its end let go,
    // and a leave's close ends within its linger.
    ~GuestConn() {
        {
            std::lock_guard lock(hand_->m);
            hand_->over = true;
        }
        if (opening_) opening_->cancel();
        retired_.clear();
    }

    void start() {
        strand_.post([this] { connect(); });
    }
    // From any thread: something was sent on the channel.
    void wake() {
        strand_.post([this] { drain(); });
    }
    // On the strand, after one of the run's handlers threw: what it left can't be trusted, so the run ends.
    void fail() {
        if (phase_ == Phase::over) return;
        c_.inbox.push(net_event::Status{status::Failed{"Lost the connection to the host (the session failed)"}});
        finish();
    }

private:
    enum class Phase : std::uint8_t { connecting, live, pausing, over };

    // One connection from its hello on; `ctx` outlives the link that reads into it.
    struct Live {
        GuestReaderContext ctx;
        std::optional<net::WsLink> link;
        SessionView view;
        Throttle<PeerPresence> throttle;
        NetInstant last_send{};
        NetInstant last_ping{};
        bool ready = false;
        std::uint64_t welcome_number = 0;
        // A write was refused: the connection is ending, and its reader's end says how.
        bool dropping = false;
    };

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

    void connect() {
        if (phase_ == Phase::over) return;
        phase_ = Phase::connecting;
        generation_ += 1;
        reap();
        // The file in the request lets a proxy send one file's guests to one server process; the
        // server itself reads the file from the hello, so any server takes either form. The link's
        // proof lets a server process take the file's lease for it before the hello.
        ServerAddress at = c_.server;
        at.path = fmt::format("{}?file={}&{}={}", c_.server.path, c_.file, kLeaseProofParam, lease_proof(c_.token));
        opening_ = c_.connect(io_, at, c_.connect_timeout, c_.limits,
                              [this, generation = generation_, hand = hand_](std::expected<net::WsClient, NetError> opened) {
                                  auto got = std::make_shared<std::expected<net::WsClient, NetError>>(std::move(opened));
                                  // Told before the run's end is counted as its work, so it is taken; after,
                                  // dropped, which shuts it.
                                  std::lock_guard lock(hand->m);
                                  if (!hand->over)
                                      strand_.post([this, generation, got] { on_opened(generation, std::move(*got)); });
                              });
    }

    void on_opened(std::uint64_t generation, std::expected<net::WsClient, NetError> opened) {
        if (generation == generation_) opening_.reset();
        // Left meanwhile: closed beside the strand, as a leave's own close is.
        if (phase_ != Phase::connecting || generation != generation_) {
            if (opened) retire_client(std::move(*opened));
            return;
        }
        if (!opened) {
            // Not now (a proxy with no process to send it to): waited out like the host's own "try
            // again", however long, and a first join too keeps trying.
            if (opened.error().not_now)
                return ended(end_reason::Lost{std::move(opened.error().text), true, std::move(opened.error().details)});
            // A dropped connection says nothing about what answers there.
            if (opened.error().kind != NetErrorKind::answer)
                return ended(end_reason::Lost{std::move(opened.error().text), false, {}, opened.error().reached});
            return ended(end_reason::Lost{fmt::format("{} doesn't answer as a Zelto session: {}",
                                                      server_display_text(c_.server), opened.error().text)});
        }
        // Left while connecting (a proxy retrying a dead server holds the request for seconds): its
        // hello would take the member's place from the session that followed it.
        if (left_while_connecting()) {
            retire_client(std::move(*opened));
            return ended(end_reason::Left{});
        }
        live_ = std::make_unique<Live>();
        live_->ctx = GuestReaderContext{c_.server,  c_.file,  c_.token, c_.name,     c_.limits,
                                        c_.commands, c_.inbox, resume_,  generation_, c_.identity,
                                        claims_held() ? c_.held->doc : nullptr};
        GuestReaderContext& ctx = live_->ctx;
        if (c_.identity) ctx.channel = guest_channel_value(*opened);
        ctx.now = [&clock = clock_] { return clock.now(); };
        GuestReader::Reading reading = GuestReader::reading(ctx);
        // Paced: the strand decodes each message and asks for the next, so the link only moves bytes.
        auto link = net::WsLink::start(std::move(*opened), "live-guest-read", reading.wait, std::move(reading.take),
                                       std::move(reading.ended), c_.limits.queued_budget_per_connection,
                                       net::WsReads::paced);
        if (!link) {
            live_.reset();
            return ended(end_reason::Lost{std::move(link.error())});
        }
        live_->link.emplace(std::move(*link));
        // The hello's send time, read before it goes.
        const NetInstant sent_at = clock_.now();
        // Queued inside the leave gate, the link's first write: a leave's close then waits for the queueing
        // only, never for a host that stopped reading, and a close of the gate that has returned leaves no
        // hello of this session still to be queued.
        bool said = false;
        if (!c_.leave_gate->unless_closed([&] { said = write_message(*live_->link, Guest::hello(c_, *resume_), c_.limits); })) {
            live_->link->close(1000, kCloseLinger);
            retire(std::move(live_));
            return ended(end_reason::Left{});
        }
        if (!said) {
            live_->link->cut();
            retire(std::move(live_));
            // Reached, its loss is a cut.
            end_reason::Lost lost{std::string(kDropped)};
            lost.cut = true;
            return ended(lost);
        }
        live_->last_send = sent_at;
        live_->last_ping = sent_at;
        phase_ = Phase::live;
        drain();
    }

    // A connection opened for a session that no longer wants it: closed on a link of its own, out of the way.
    void retire_client(net::WsClient client) {
        auto live = std::make_unique<Live>();
        auto link = net::WsLink::start(
            std::move(client), "live-guest-close", net::WsReadWait{}, [](net::WsClientMessage&, net::WsReadWait&) { return true; },
            [](std::optional<net::WsClientError>) {});
        if (!link) return;
        link->close(1000, kCloseLinger);
        live->link.emplace(std::move(*link));
        retire(std::move(live));
    }

    // An ended connection's link finishes beside the strand; it is dropped once it has run out.
    void retire(std::unique_ptr<Live> live) {
        if (live) retired_.push_back(std::move(live));
        reap();
    }

    void reap() {
        std::erase_if(retired_, [](const std::unique_ptr<Live>& l) { return !l->link || l->link->finished(); });
    }

    // Every command the channel holds, then the timer for what is due next.
    void drain() {
        while (phase_ != Phase::over) {
            auto cmd = c_.commands->try_receive();
            if (!cmd && !c_.commands->closed()) break;
            if (!cmd) cmd = guest_command::Leave{};
            // While a connection opens, as while pausing: a leave ends the run, its opening closed once in.
            if (phase_ == Phase::pausing || phase_ == Phase::connecting) {
                if (std::holds_alternative<guest_command::Leave>(*cmd)) return finish();
                if (auto* p = std::get_if<guest_command::Presence>(&*cmd)) pending_ = std::move(p->presence);
                continue;
            }
            if (auto end = live_step(&*cmd)) return connection_over(std::move(*end));
        }
        if (phase_ == Phase::live) arm();
    }

    void due() {
        if (phase_ != Phase::live) return;
        if (auto end = live_step(nullptr)) return connection_over(std::move(*end));
        arm();
    }

    // A ping is due after the ping interval without a send, and as often while the host says nothing:
    // presence alone gets no answer, and the host must be heard for the app to know it is there.
    NetInstant ping_due() const {
        const Live& l = *live_;
        const NetInstant heard = std::max(c_.inbox.last_heard().value_or(l.last_ping), l.last_ping);
        return std::min(l.last_send, heard) + c_.limits.ping_interval;
    }

    void arm() {
        NetInstant deadline = ping_due();
        if (const auto d = throttle_deadline(live_->throttle, clock_.now()); d && *d < deadline) deadline = *d;
        // Before the welcome the one timer is the joining one, which a test clock leaves standing.
        (live_->ready ? session_timer_ : joining_timer_)->arm(deadline, [this] { due(); });
        (live_->ready ? joining_timer_ : session_timer_)->cancel();
    }

    // One command taken (or none, at the timer), then what is due sent; the connection's end, if it ends.
    std::optional<EndReason> live_step(GuestCommand* cmd) {
        Live& l = *live_;
        net::WsLink& link = *l.link;
        // A refused write ends nothing by itself: what the reader took before it (the host's last message,
        // its close and the reason it gave) comes first in the channel, and the cut makes the reader's end
        // follow whatever stopped the write.
        const auto write = [&](const ClientMessage& m) {
            if (l.dropping) return true;
            if (write_message(link, m, c_.limits)) return true;
            l.dropping = true;
            link.cut();
            return true;
        };
        const NetInstant now = clock_.now();
        std::optional<ClientMessage> queued;
        std::optional<PeerPresence> presence;
        if (cmd) {
            if (auto* p = std::get_if<guest_command::Presence>(cmd)) {
                if (l.ready)
                    presence = throttle_offer(l.throttle, std::move(p->presence), now);
                else
                    pending_ = std::move(p->presence);
            } else if (auto* s = std::get_if<guest_command::Send>(cmd)) {
                // Before the welcome the host would refuse it; the replica resends its
                // unconfirmed batches after each welcome, so nothing is lost. A batch the app made
                // under an earlier welcome than this one comes again in that resend, behind older ones
                // (one made before any welcome has no replica's resend to wait for).
                const bool earlier_batch = std::holds_alternative<ClientChanges>(s->message) && s->welcomes != 0 &&
                                           s->welcomes < l.welcome_number;
                if (l.ready && !earlier_batch) queued = std::move(s->message);
            } else if (std::holds_alternative<guest_command::Leave>(*cmd)) {
                link.close(1000, kCloseLinger);
                return end_reason::Left{};
            } else if (auto* w = std::get_if<guest_command::Welcomed>(cmd)) {
                if (w->generation == generation_) {
                    if (w->identify && !write(*w->identify)) return end_reason::Lost{std::string(kDropped)};
                    l.welcome_number = w->welcomes;
                    // Taken or not, the copy is no longer what the file is: later joins are rejoins.
                    c_.held.reset();
                    tries_ = {};
                    welcomed_ = true;
                    l.ready = true;
                    if (pending_) presence = throttle_offer(l.throttle, *std::exchange(pending_, std::nullopt), now);
                }
            } else if (auto* e = std::get_if<guest_command::ReaderEnded>(cmd)) {
                if (e->generation == generation_) {
                    // The reader saw only the cut a refused write made: the connection dropped.
                    if (auto* lost = std::get_if<end_reason::Lost>(&e->reason); lost && l.dropping && !lost->again)
                        lost->text = std::string(kDropped);
                    return std::move(e->reason);
                }
            } else if (auto* r = std::get_if<guest_command::Received>(cmd)) {
                if (r->generation == generation_) {
                    GuestTaken taken = GuestReader::take(r->message, l.ctx, l.view);
                    if (taken.end) return std::move(*taken.end);
                    if (taken.reply && !write(*taken.reply)) return end_reason::Lost{std::string(kDropped)};
                    link.read_more(taken.next);
                }
            }
        }
        if (queued) {
            l.last_send = now;
            if (!write(*queued)) return end_reason::Lost{std::string(kDropped)};
        }
        if (!presence) presence = throttle_poll(l.throttle, now);
        if (presence) {
            l.last_send = now;
            if (!write(ClientPresence{std::move(*presence)})) return end_reason::Lost{std::string(kDropped)};
        }
        if (now >= ping_due()) {
            l.last_send = now;
            l.last_ping = now;
            if (!write(Ping{})) return end_reason::Lost{std::string(kDropped)};
        }
        return std::nullopt;
    }

    // The end of a connection that was reached: its link ended, and the loss counted as a cut.
    void connection_over(EndReason end) {
        joining_timer_->cancel();
        session_timer_->cancel();
        // A leave's close ends the link by itself, within its linger.
        if (!std::holds_alternative<end_reason::Left>(end)) live_->link->cut();
        retire(std::move(live_));
        // Reached, this connection's loss is a cut whenever it came.
        if (auto* lost = std::get_if<end_reason::Lost>(&end)) lost->cut = true;
        ended(std::move(end));
    }

    void ended(const EndReason& end) {
        GuestNext next = Guest::after_end(end, c_, welcomed_, tries_);
        if (next.final_event) {
            c_.inbox.push(std::move(*next.final_event));
            return finish();
        }
        if (!next.delay) return finish();
        phase_ = Phase::pausing;
        pause_timer_->arm(clock_.now() + *next.delay, [this] { connect(); });
        drain();
    }

    void finish() {
        {
            std::lock_guard lock(hand_->m);
            hand_->over = true;
        }
        phase_ = Phase::over;
        if (opening_) std::exchange(opening_, nullptr)->cancel();
        joining_timer_->cancel();
        session_timer_->cancel();
        pause_timer_->cancel();
        if (live_) {
            live_->link->cut();
            retire(std::move(live_));
        }
        finished_();
    }

    GuestConfig& c_;
    boost::asio::io_context& io_;
    GuestStrand& strand_;
    GuestClock& clock_;
    std::function<void()> finished_;
    std::shared_ptr<SharedResume> resume_;
    std::unique_ptr<GuestTimer> joining_timer_;
    std::unique_ptr<GuestTimer> session_timer_;
    std::unique_ptr<GuestTimer> pause_timer_;
    Phase phase_ = Phase::connecting;
    bool welcomed_ = false;
    GuestTries tries_;
    std::uint64_t generation_ = 0;
    // Presence held while not welcomed; it outlives each connection.
    std::optional<PeerPresence> pending_;
    std::unique_ptr<Live> live_;
    // The connection being opened, if any.
    std::shared_ptr<net::WsOpening> opening_;
    // Between the openings under way and the run's end.
    struct Hand {
        std::mutex m;
        bool over = false;
    };
    std::shared_ptr<Hand> hand_ = std::make_shared<Hand>();
    std::vector<std::unique_ptr<Live>> retired_;
};

}  // namespace

Hello Guest::hello(const GuestConfig& config, const SharedResume& resume) {
    Hello h = guest_hello(config.file, config.token, config.name, "");
    h.rejoin = resume.get();
    // After a rejoin without its secret the proof would read as that secret (and such a host has no
    // secrets to check it by).
    if (!h.rejoin || h.rejoin->secret) h.member = config.member;
    // Only a hub that checks the place a proof names is offered one: a proof for an earlier one's check
    // could be passed on by any host to another.
    if (config.identity) h.version += fmt::format(" {} {}", kIdentityFeature, kIdentityFirstFeature);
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
                // Asked to join again (a process restarting, a file on its way to another), the next
                // try is soon however many came before: the way is open within a second or two, and a
                // pause grown to the loss's maximum would keep the person out long after.
                const auto pause = backoff(config, tries.attempts);
                return GuestNext{std::nullopt, r.again ? std::min(pause, net::NetLimits::Duration(kAskedPauseMax)) : pause};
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
    if (!config.connect) config.connect = guest_open_plain;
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

struct GuestRun::Impl {
    Impl(boost::asio::io_context& io, boost::asio::io_context& connections, GuestConfig& config, std::function<void()> finished)
        : commands(config.commands), strand(io),
          clock(config.time.clock ? config.time.clock(strand) : guest_steady_clock()),
          conn(config, connections, strand, *clock, std::move(finished)) {
        strand.on_throw([this] { conn.fail(); });
        commands->set_waker([this] { conn.wake(); });
    }
    // The channel's waker goes first, whatever ended the run.
    ~Impl() { commands->set_waker({}); }
    std::shared_ptr<GuestChannel> commands;
    GuestStrand strand;
    std::shared_ptr<GuestClock> clock;
    GuestConn conn;
};

GuestRun::GuestRun(boost::asio::io_context& io, GuestConfig& config, std::function<void()> finished,
                   boost::asio::io_context* connections) {
    if (!config.connect) config.connect = guest_open_plain;
    config.inbox.push(net_event::Status{status::Connecting{}});
    impl_ = std::make_unique<Impl>(io, connections != nullptr ? *connections : io, config, std::move(finished));
}

GuestRun::~GuestRun() = default;

void GuestRun::start() { impl_->conn.start(); }

bool GuestRun::close(std::chrono::milliseconds budget) { return impl_->strand.close(budget); }

// A context on a thread of its own; the thread runs out once the work guard goes and nothing is left.
struct GuestLoop {
    boost::asio::io_context io{1};
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work{io.get_executor()};
    std::thread thread;

    std::expected<void, std::string> start(const char* name) {
        // A handler that throws ends its own session (GuestStrand::on_throw) or its own connection (the
        // connection's guarded strand); one that gets past that is logged and counted, and the others' go on.
        auto t = spawn_owned(name, [this, name] {
            while (!run_owned(name, [this] { io.run(); })) {
            }
        });
        if (!t) return std::unexpected(std::move(t.error()));
        thread = std::move(*t);
        return {};
    }
    void stop() {
        work.reset();
        if (thread.joinable()) thread.join();
    }
};

// The sessions' strands on one context, their connections on another: a session slow to take a message
// (a large decode) holds the sessions, never the bytes going out or coming in.
struct GuestClientContext::Impl {
    GuestLoop strands;
    GuestLoop connections;
};

GuestClientContext::GuestClientContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::expected<std::shared_ptr<GuestClientContext>, std::string> GuestClientContext::start() {
    auto impl = std::make_unique<Impl>();
    if (auto ok = impl->connections.start("live-guest-net"); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = impl->strands.start("live-guests"); !ok) {
        impl->connections.stop();
        return std::unexpected(std::move(ok.error()));
    }
    return std::shared_ptr<GuestClientContext>(new GuestClientContext(std::move(impl)));
}

GuestClientContext::~GuestClientContext() {
    impl_->strands.stop();
    // What the sessions left (a leave's close) ends within its linger.
    impl_->connections.stop();
}

boost::asio::io_context& GuestClientContext::io() { return impl_->strands.io; }
boost::asio::io_context& GuestClientContext::connections() { return impl_->connections.io; }

namespace {

// A session's run on a client context; this thread only waits for the end, then drops what the run
// leaves (a leave's close finishing by itself).
void guest_run_on(GuestConfig& config, GuestClientContext& client) {
    std::mutex m;
    std::condition_variable cv;
    bool over = false;
    boost::asio::io_context& io = client.io();
    // Told by a handler of its own, after the run's last has returned.
    GuestRun run(
        io, config,
        [&] {
            boost::asio::post(io, [&] {
                std::lock_guard lock(m);
                over = true;
                cv.notify_all();
            });
        },
        &client.connections());
    run.start();
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return over; });
    }
    // Its handlers are quick once it is over: one that takes minutes is said, and waited for still, since
    // the run it reaches can't go before it.
    while (!run.close(std::chrono::minutes(1)))
        if (config.warn) config.warn("zelto_collab_net::join", "live session: a handler of an ended session is still running");
}

}  // namespace

void Guest::run(GuestConfig& config) {
    if (config.client) return guest_run_on(config, *config.client);
    // A context of its own, or else, without its threads, the run on this thread alone.
    if (auto own = GuestClientContext::start()) return guest_run_on(config, **own);
    boost::asio::io_context io(1);
    auto work = boost::asio::make_work_guard(io);
    GuestRun run(io, config, [&work] { work.reset(); });
    run.start();
    io.run();
}

}  // namespace zelto
