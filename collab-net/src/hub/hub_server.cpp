#include "zelto/collab_net/hub/hub_server.hpp"

#include <fmt/format.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "conn_thread.hpp"
#include "zelto/collab_net/hub/address_limits.hpp"
#include "zelto/collab_net/hub/hub_loop.hpp"
#include "zelto/collab_net/hub_routines.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/collab_net/transport/conn_stream.hpp"
#include "zelto/collab_net/transport/socket.hpp"
#include "zelto/collab_net/transport/ws_server.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_connection.hpp"

namespace zelto {

namespace {

constexpr auto kLinger = std::chrono::seconds(2);
constexpr std::string_view kBusy = "the server is busy: try again in a moment";

std::string too_large_text(std::uint64_t limit) {
    if (limit >= NetLimits::kMiB)
        return fmt::format("message too large: this server takes at most {} MiB at once (a change that big can't be kept here)",
                           limit / NetLimits::kMiB);
    return fmt::format("message too large: this server takes at most {} KiB at once here", limit / 1024);
}

void name_thread(std::thread& t, const char* name) { pthread_setname_np(t.native_handle(), name); }

// Raises the counter by n unless that would pass `ceiling`; it never stands above it, even for a
// moment.
bool charge_inbound(std::atomic<std::uint64_t>& counter, std::uint64_t n, std::uint64_t ceiling) {
    std::uint64_t before = counter.load();
    for (;;) {
        const std::uint64_t after = before + n < before ? std::numeric_limits<std::uint64_t>::max() : before + n;
        if (after > ceiling) return false;
        if (counter.compare_exchange_weak(before, after)) return true;
    }
}

std::uint64_t sub_floor(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

}  // namespace

std::optional<HubOpening> hub_opening(const ClientMessage& first, const NetLimits& limits) {
    if (std::holds_alternative<Hello>(first) || std::holds_alternative<AdminHello>(first))
        return HubOpening{limits.session_read_timeout, limits.max_message_bytes, false};
    if (const auto* p = std::get_if<PluginsHello>(&first))
        return HubOpening{limits.request_read_timeout,
                          p->key.empty() ? limits.max_plugin_browse_bytes : limits.max_message_bytes, true};
    if (std::holds_alternative<LibraryHello>(first) || std::holds_alternative<PublishHello>(first) ||
        std::holds_alternative<Resolve>(first))
        return HubOpening{limits.request_read_timeout, limits.max_message_bytes, true};
    return std::nullopt;
}

bool hub_hand_over(Channel<HubEvent>& events, std::atomic<std::uint64_t>& inbound, std::optional<HubNewConnection> nc,
                   std::uint64_t bytes) {
    if (nc && events.send(HubNewConnectionEvent{std::move(*nc), bytes})) return true;
    // Never handed over: the loop won't subtract what the reader added.
    inbound.fetch_sub(bytes);
    return false;
}


struct HubServer::State {
    NetLimits limits;
    HubLog log;
    TcpListener listener;
    HubServerStats stats;
    std::shared_ptr<ConnTable> addresses = std::make_shared<ConnTable>();
    // Connections whose opening message isn't in yet, counted apart by address.
    std::shared_ptr<ConnTable> unproven = std::make_shared<ConnTable>();
    std::shared_ptr<ReadRegistry> registry = std::make_shared<ReadRegistry>();
    ByteCounter total_unread = std::make_shared<std::atomic<std::uint64_t>>(0);
    ByteCounter hub_queued = std::make_shared<std::atomic<std::uint64_t>>(0);
    ByteCounter inbound = std::make_shared<std::atomic<std::uint64_t>>(0);
    AddressGroups groups;
    std::unique_ptr<HubLoop> loop;
    std::shared_ptr<Channel<HubEvent>> events;
    std::thread accept_thread;
    std::atomic<bool> stopping{false};
    std::mutex conns_mutex;
    // A connection's stranger state: `opened` once its opening message is in (a member's from then
    // on, or one being refused), `evicted` once it was cut to make room.
    struct Standing {
        std::atomic<bool> opened{false};
        std::atomic<bool> evicted{false};
    };
    struct Conn {
        ConnThread thread;
        std::shared_ptr<std::atomic<bool>> done;
        std::shared_ptr<UniqueFd> fd;
        std::shared_ptr<Standing> standing;
        IpAddress peer;
    };
    std::list<Conn> conns;

    void say(std::string_view line) const {
        if (log) log(line);
    }
    void accept_loop();
    // Under conns_mutex: the connections still without the token, and cutting the oldest of them.
    std::uint64_t strangers_locked() const;
    // `from`: only a stranger whose address counts with it.
    bool evict_oldest_stranger_locked(const IpAddress* from = nullptr);
    void handle(UniqueFd socket, std::uint64_t conn_no, std::optional<ConnSlot> stranger, std::shared_ptr<Standing> standing);
    void serve(ConnParts& parts, std::uint64_t conn_no, const IpAddress& peer,
               std::chrono::steady_clock::time_point deadline, std::optional<ConnSlot>& stranger, Standing& standing);
};

namespace {

// What the reader makes of the next message: a message, a refusal to send, or the end.
struct ReadOutcome {
    std::optional<ClientMessage> message;
    std::uint64_t bytes = 0;
    std::optional<std::string> refusal;
    bool flood = false;  // control frames past the allowance
};

ReadOutcome read_client_message(WsServerConn& ws, std::uint64_t limit) {
    auto m = ws.read_message(limit);
    if (!m) {
        switch (m.error().kind) {
            case WsFailure::too_large: return {std::nullopt, 0, too_large_text(limit)};
            case WsFailure::busy: return {std::nullopt, 0, m.error().text, m.error().flood};
            default: return {};
        }
    }
    if (m->text) return {std::nullopt, 0, std::string("only binary messages are spoken here")};
    if (auto* t = ws.stream().tracker()) t->release_message();
    auto decoded = wire_decode_counted(m->bytes, limit, kWireClientListBytes);
    if (!decoded) return {std::nullopt, 0, std::string(kUnreadableRefusal)};
    // What waits for the main loop is counted as it is held: a batch of tiny changes takes far
    // more room decoded than on the wire.
    return {std::move(decoded->message), m->bytes.size() + decoded->list_bytes, std::nullopt};
}

void run_writer(ConnStream stream, std::shared_ptr<WriterQueue> queue) {
    const auto linger = [&] {
        shutdown_sending(stream.fd());
        const auto deadline = std::chrono::steady_clock::now() + kLinger;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!queue->receive_until(deadline) && queue->closed()) break;
        }
    };
    // Declared once and assigned: GCC 12 warns falsely on a fresh optional variant each round.
    std::optional<WriterItem> item;
    // Memory that runs out while sending ends this connection, not the program.
    try {
        for (;;) {
            item = queue->receive();
            if (!item) {
                ws_send_close(stream, 1000, {});
                linger();
                break;
            }
            if (auto* f = std::get_if<writer_item::Frame>(&*item)) {
                const bool ok = ws_send_binary(stream, *f->bytes).has_value();
                item.reset();  // gives the charges back whether or not it went out
                if (!ok) break;
                continue;
            }
            const auto& close = std::get<writer_item::Close>(*item);
            if (close.last && !ws_send_binary(stream, *close.last)) break;
            if (close.code) {
                ws_send_close(stream, *close.code, close.reason);
                linger();
            }
            break;
        }
    } catch (const std::bad_alloc&) {
        item.reset();
    }
    shutdown_socket(stream.fd());
}

void drain_incoming(WsServerConn& ws) {
    const auto deadline = std::chrono::steady_clock::now() + kLinger;
    std::vector<std::uint8_t> buf(4096);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!socket_set_recv_timeout(ws.stream().fd(), std::chrono::milliseconds(250))) return;
        const auto got = ws.stream().read(buf);
        if (got && *got == 0) return;
        if (!got && !got.error().timed_out) return;
    }
}

}  // namespace

std::uint64_t HubServer::State::strangers_locked() const {
    std::uint64_t n = 0;
    for (const Conn& c : conns)
        if (!c.done->load() && !c.standing->opened.load() && !c.standing->evicted.load()) ++n;
    return n;
}

bool HubServer::State::evict_oldest_stranger_locked(const IpAddress* from) {
    // The list is in accept order: the first is the one that had longest to show the token.
    for (Conn& c : conns) {
        if (c.done->load() || c.standing->opened.load()) continue;
        if (from && !(address_group_key(c.peer) == address_group_key(*from))) continue;
        if (c.standing->evicted.exchange(true)) continue;
        say(fmt::format("event=shed ip={} reason={}", ip_address_text(c.peer),
                        from ? "unproven_per_address" : "unproven_oldest"));
        if (c.fd->valid()) shutdown_socket(c.fd->get());
        return true;
    }
    return false;
}

void HubServer::State::accept_loop() {
    std::uint64_t next_no = 0;
    while (!stopping.load()) {
        auto acc = tcp_accept(listener.fd.get());
        if (!acc) {
            if (stopping.load()) break;
            stats.failures.fetch_add(1);
            continue;
        }
        std::lock_guard lock(conns_mutex);
        for (auto it = conns.begin(); it != conns.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = conns.erase(it);
            } else {
                ++it;
            }
        }
        // Until it shows the token a connection is a stranger's: strangers get a few places an
        // address (loopback too) and a part of the slots; past that the oldest stranger makes room,
        // so members always get in. An address behind the trusted proxy is known only after the
        // handshake: there only the total applies.
        std::optional<IpAddress> peer = socket_peer_address(acc->fd.get());
        if (peer) peer = ip_canonical(*peer);
        const bool via_proxy = peer && limits.trusted_proxy && ip_canonical(*limits.trusted_proxy) == *peer;
        std::optional<ConnSlot> stranger;
        if (peer && !via_proxy) {
            stranger = unproven_admit(unproven, *peer, limits.max_unproven_per_address);
            // The address's oldest stranger makes room, as it does for the slots: idle sockets from a
            // guest's own address (the same machine, a shared NAT) never keep its join out. The one cut
            // gives its place back when its thread ends; until then the newcomer stands beside it.
            if (!stranger && evict_oldest_stranger_locked(&*peer))
                stranger = unproven_admit(unproven, *peer, std::numeric_limits<std::uint64_t>::max());
            if (!stranger) {
                stats.turned_away.fetch_add(1);
                say(fmt::format("event=refused ip={} reason=unproven_per_address", ip_address_text(*peer)));
                continue;  // closed unanswered
            }
        }
        const bool full = stats.live.load() >= limits.max_connections;
        if ((full || strangers_locked() >= std::min(limits.max_unproven, limits.max_connections)) &&
            !evict_oldest_stranger_locked() && full) {
            stats.turned_away.fetch_add(1);
            say("live session: too many connections; refusing one");
            continue;  // closed unanswered
        }
        stats.live.fetch_add(1);
        stats.accepted.fetch_add(1);
        const std::uint64_t no = ++next_no;
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto standing = std::make_shared<Standing>();
        auto dup = fd_duplicate(acc->fd.get());
        auto fd = std::make_shared<UniqueFd>(dup ? std::move(*dup) : UniqueFd{});
        try {
            ConnThread t(kConnReaderStack, "live-conn", [this, done, no, standing, sock = std::move(acc->fd),
                                                         slot = std::move(stranger)]() mutable {
                try {
                    handle(std::move(sock), no, std::move(slot), standing);
                } catch (...) {
                    stats.failures.fetch_add(1);
                }
                stats.live.fetch_sub(1);
                stats.live.notify_all();
                done->store(true);
            });
            conns.push_back(Conn{std::move(t), done, fd, standing, peer.value_or(IpAddress{})});
        } catch (...) {
            stats.live.fetch_sub(1);
            stats.live.notify_all();
            stats.failures.fetch_add(1);
        }
    }
}

void HubServer::State::handle(UniqueFd socket, std::uint64_t conn_no, std::optional<ConnSlot> stranger,
                              std::shared_ptr<Standing> standing) {
    // One deadline from accept to the opening message, whatever the peer trickles: a short one, as
    // the connection holds a stranger's place until then.
    const auto deadline = std::chrono::steady_clock::now() + std::min(limits.handshake_read_timeout, limits.unproven_timeout);
    socket_set_nodelay(socket.get());
    if (!socket_set_send_timeout(socket.get(), limits.write_timeout)) return;
    if (!socket_set_recv_timeout(socket.get(), limits.handshake_read_timeout)) return;
    if (ws_answer_health_probe(socket.get(), deadline)) return;
    const auto peer = socket_peer_address(socket.get());
    if (!peer) return;
    auto parts = conn_parts_from_socket(std::move(socket));
    if (!parts) return;
    serve(*parts, conn_no, *peer, deadline, stranger, *standing);
}

void HubServer::State::serve(ConnParts& parts, std::uint64_t conn_no, const IpAddress& peer,
                             std::chrono::steady_clock::time_point deadline, std::optional<ConnSlot>& stranger,
                             Standing& standing) {
    WsServerConn ws(parts.reader, limits.max_request_head_bytes);
    ws.set_deadline(deadline);
    auto request = ws.handshake();
    if (!request) {
        say(fmt::format("live session: handshake failed: {}", request.error().text));
        shutdown_socket(parts.socket.get());
        return;
    }
    const bool from_proxy = limits.trusted_proxy && ip_canonical(*limits.trusted_proxy) == peer;
    std::optional<IpAddress> forwarded;
    hub_forwarded_client_addr(from_proxy, request->headers, forwarded);
    if (from_proxy && !forwarded)
        say(fmt::format("live session: connection {} came through the proxy without X-Forwarded-For", conn_no));
    const IpAddress client = ip_canonical(forwarded.value_or(peer));

    const std::uint64_t per_address = limits.max_connections_per_address != 0 ? limits.max_connections_per_address
                                      : ip_is_loopback(client)              ? 0
                                                                            : limits.default_connections_per_address;
    std::optional<std::vector<ConnSlot>> guards = address_admit(addresses, client, per_address, limits.max_connections);
    const bool over_address = !guards;

    AddressGroupCounters group = groups.join(client);
    parts.reader.set_tracker(ReadTracker::make(conn_no, parts.reader.fd(), registry, group.unread, total_unread,
                                               limits.read_budget_per_address, limits.read_budget_total));

    const ConnOutbox outbox = ConnOutbox::make(limits, group.queued, hub_queued);
    ConnThread writer;
    try {
        writer = ConnThread(kConnWriterStack, "live-write",
                            [stream = std::move(parts.writer), queue = outbox.queue]() mutable { run_writer(std::move(stream), queue); });
    } catch (...) {
        shutdown_socket(parts.socket.get());
        return;
    }

    // Outlives the session below: the reader's control gate holds on to it.
    RateBucket messages;
    const auto session = [&] {
        if (over_address) {
            say(fmt::format("event=refused ip={} reason=connections_per_address", ip_address_text(client)));
            outbox.refuse("too many connections from your address: close some and try again");
            return;
        }
        ReadOutcome first = read_client_message(ws, limits.max_hello_bytes);
        // Its opening is in: it either shows the token and is a member's, or is refused now.
        standing.opened.store(true);
        stranger.reset();
        if (first.refusal) return outbox.refuse(*first.refusal);
        if (!first.message) return;
        const std::optional<HubOpening> opening = hub_opening(*first.message, limits);
        if (!opening) return outbox.refuse("say hello first");
        if (opening->request && stats.live.load() > sub_floor(limits.max_connections, limits.request_reserve))
            return outbox.refuse(kBusy);
        if (!charge_inbound(*inbound, first.bytes, limits.inbound_budget)) return outbox.refuse(kBusy);
        ws.set_deadline(std::nullopt);
        auto shut = fd_duplicate(parts.socket.get());
        std::optional<HubNewConnection> nc;
        if (shut) {
            auto shut_fd = std::make_shared<UniqueFd>(std::move(*shut));
            nc = HubNewConnection{conn_no, outbox, std::move(*first.message), client,
                                  [shut_fd] { shutdown_socket(shut_fd->get()); }};
        }
        if (!hub_hand_over(*events, *inbound, std::move(nc), first.bytes)) return;
        if (!socket_set_recv_timeout(parts.reader.fd(), opening->read_timeout)) {
            (void)events->send(hub_event::Closed{conn_no});
            return;
        }
        messages = RateBucket{limits.message_rate, limits.message_burst, limits.message_burst, NetClock::now()};
        RateBucket signals{limits.signal_rate, limits.signal_burst, limits.signal_burst, NetClock::now()};
        // Pings and pongs are answered by the reader itself: they spend the same allowance.
        ws.set_control_gate([&messages] { return messages.take(NetClock::now()); });
        for (;;) {
            ReadOutcome r = read_client_message(ws, opening->message_limit);
            if (r.refusal) {
                if (r.flood)
                    say(fmt::format("live session: connection {} sends too many control frames; disconnecting it", conn_no));
                outbox.refuse(*r.refusal);
                break;
            }
            if (!r.message) {
                (void)outbox.close(1000, {});
                break;
            }
            const NetInstant now = NetClock::now();
            if (!messages.take(now)) {
                say(fmt::format("live session: connection {} sends too much; disconnecting it", conn_no));
                outbox.refuse("too many messages");
                break;
            }
            if (std::holds_alternative<ClientSignal>(*r.message) && !signals.take(now)) {
                say(fmt::format("live session: connection {} sends signals too fast; dropping one", conn_no));
                continue;
            }
            if (!charge_inbound(*inbound, r.bytes, limits.inbound_budget)) {
                say(fmt::format("live session: the hub is behind; dropping connection {}", conn_no));
                outbox.refuse(kBusy);
                break;
            }
            if (!events->send(hub_event::Message{conn_no, std::move(*r.message), r.bytes})) {
                inbound->fetch_sub(r.bytes);
                break;
            }
        }
        (void)events->send(hub_event::Closed{conn_no});
    };
    // Memory that runs out for one connection ends that connection, not the program.
    try {
        session();
    } catch (const std::bad_alloc&) {
        stats.failures.fetch_add(1);
        say(fmt::format("event=cut conn={} reason=out_of_memory", conn_no));
        (void)events->send(hub_event::Closed{conn_no});
    }
    guards.reset();
    group = {};
    try {
        drain_incoming(ws);
    } catch (const std::bad_alloc&) {
        stats.failures.fetch_add(1);
    }
    outbox.queue->close();
    writer.join();
    shutdown_socket(parts.socket.get());
}

std::expected<std::unique_ptr<HubServer>, NetError> HubServer::start(HubCore core, Options options) {
    auto state = std::make_unique<State>();
    state->limits = options.limits;
    // Connection threads and the loop all log: one line at a time reaches the callback.
    if (options.log) {
        options.log = [log = std::move(options.log), mutex = std::make_shared<std::mutex>()](std::string_view line) {
            std::lock_guard lock(*mutex);
            log(line);
        };
    }
    state->log = options.log;
    // Port 0 is any port: a session taken up again prefers the one its guests know.
    const bool earlier = options.earlier_port && (!options.port || *options.port == 0);
    auto listener = tcp_listen(options.bind, earlier ? *options.earlier_port : options.port.value_or(kHubDefaultPort));
    if (!listener && earlier && listener.error().address_in_use)
        listener = tcp_listen(options.bind, options.port ? 0 : kHubDefaultPort);
    if (!listener && !options.port && listener.error().address_in_use) listener = tcp_listen(options.bind, 0);
    if (!listener)
        return std::unexpected(
            NetError{NetErrorKind::local, fmt::format("can't listen for the live session: {}", listener.error().text)});
    state->listener = std::move(*listener);
    State* logger = state.get();
    state->registry->log = [logger](std::string_view line) { logger->say(line); };
    State* raw = state.get();
    try {
        // The loop lowers the same inbound counter that the readers raise.
        state->loop = std::make_unique<HubLoop>(std::move(core), state->inbound, options.log);
        state->events = state->loop->events();
        state->accept_thread = std::thread([raw] {
            try {
                raw->accept_loop();
            } catch (...) {
                raw->stats.failures.fetch_add(1);
            }
        });
    } catch (const std::system_error& e) {
        // The loop, if it started, stops with the state.
        return std::unexpected(NetError{NetErrorKind::unavailable,
                                        fmt::format("can't start the live session's threads: {}", e.code().message())});
    }
    name_thread(state->accept_thread, "live-accept");
    return std::unique_ptr<HubServer>(new HubServer(std::move(state)));
}

HubServer::HubServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

HubServer::~HubServer() { stop(); }

std::uint16_t HubServer::port() const { return state_->listener.port; }
const HubServerStats& HubServer::stats() const { return state_->stats; }
std::uint64_t HubServer::inbound_bytes() const { return state_->inbound->load(); }

bool HubServer::host_send(ClientMessage m) { return state_->events->send(hub_event::HostMessage{std::move(m)}); }

void HubServer::stop() {
    if (state_->stopping.exchange(true)) return;
    // Close items go to every writer first; then the reading sides end so no thread waits on a
    // silent peer.
    state_->loop->stop();
    shutdown_socket(state_->listener.fd.get());
    if (state_->accept_thread.joinable()) state_->accept_thread.join();
    std::list<State::Conn> conns;
    {
        std::lock_guard lock(state_->conns_mutex);
        conns.swap(state_->conns);
    }
    for (auto& c : conns)
        if (c.fd->valid()) shutdown_receiving(c.fd->get());
    for (auto& c : conns) c.thread.join();
}

}  // namespace zelto
