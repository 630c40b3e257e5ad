#include "zelto/collab_net/hub/hub_server.hpp"

#include <boost/asio/post.hpp>

#include <fmt/format.h>
#include <fcntl.h>
#include <sys/socket.h>

#include <algorithm>
#include <new>
#include <system_error>

#include "hub_conn.hpp"
#include "hub_state.hpp"
#include "zelto/base/overload.hpp"
#include "zelto/base/spawn_owned.hpp"
#include "zelto/collab_net/accept_pause.hpp"
#include "zelto/collab_net/hub_routines.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/net/guarded_strand.hpp"

namespace zelto {

namespace {

// The threads every connection runs on: what each does at once is short (a frame, a piece of one).
constexpr int kHubNetThreads = 2;

// The longest a stop waits for its members to hear the end, for one that reads on but too slowly to finish.
constexpr auto kHubEndCap = std::chrono::minutes(1);

std::optional<IpAddress> hub_endpoint_address(const boost::asio::ip::tcp::endpoint& e) {
    IpAddress ip;
    const auto a = e.address();
    if (a.is_v4()) {
        const auto b = a.to_v4().to_bytes();
        std::copy(b.begin(), b.end(), ip.bytes.begin());
    } else {
        ip.v6 = true;
        const auto b = a.to_v6().to_bytes();
        std::copy(b.begin(), b.end(), ip.bytes.begin());
    }
    return ip_canonical(ip);
}

boost::asio::ip::address hub_asio_address(const IpAddress& ip) {
    if (!ip.v6) return boost::asio::ip::address_v4(boost::asio::ip::address_v4::bytes_type{ip.bytes[0], ip.bytes[1], ip.bytes[2], ip.bytes[3]});
    boost::asio::ip::address_v6::bytes_type b{};
    std::copy(ip.bytes.begin(), ip.bytes.end(), b.begin());
    return boost::asio::ip::address_v6(b);
}

// The listener on `port` of `bind`: whether the address was in use when it failed.
std::expected<void, std::pair<std::string, bool>> hub_listen(boost::asio::ip::tcp::acceptor& a, const IpAddress& bind,
                                                             std::uint16_t port) {
    boost::system::error_code ec;
    boost::system::error_code ignored;
    if (a.is_open()) a.close(ignored);
    const boost::asio::ip::tcp::endpoint at(hub_asio_address(bind), port);
    a.open(at.protocol(), ec);
    if (!ec) a.set_option(boost::asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(at, ec);
    if (!ec) a.listen(boost::asio::socket_base::max_listen_connections, ec);
    if (!ec) return {};
    a.close(ignored);
    return std::unexpected(std::pair{ec.message(), ec == boost::asio::error::address_in_use});
}

}  // namespace

std::optional<HubOpening> hub_opening(const ClientMessage& first, const net::NetLimits& limits) {
    using Opening = std::optional<HubOpening>;
    return visit_every(first, Overload{
        alike<Hello, AdminHello>([&](const auto&) -> Opening {
            return HubOpening{limits.session_read_timeout, limits.max_message_bytes, false};
        }),
        [&](const PluginsHello& p) -> Opening {
            return HubOpening{limits.request_read_timeout,
                              p.key.empty() ? limits.max_plugin_browse_bytes : limits.max_message_bytes, true};
        },
        alike<LibraryHello, PublishHello, Resolve>([&](const auto&) -> Opening {
            return HubOpening{limits.request_read_timeout, limits.max_message_bytes, true};
        }),
        alike<ClientChanges, ClientPresence, Ack, Ping, ClientSignal, AdminCall, LibraryCall, PluginsCall, Report, Identify>(
            [](const auto&) -> Opening { return std::nullopt; }),
    });
}

bool hub_hand_over(Channel<HubEvent>& events, std::atomic<std::uint64_t>& inbound, std::optional<HubNewConnection> nc,
                   std::uint64_t bytes) {
    if (nc && events.send(HubNewConnectionEvent{std::move(*nc), bytes})) return true;
    // Never handed over: the loop won't subtract what the reader added.
    inbound.fetch_sub(bytes);
    return false;
}

std::uint64_t HubServer::State::strangers_locked() const {
    std::uint64_t n = 0;
    for (const Conn& c : conns)
        if (!c.done->load() && !c.standing->opened.load() && !c.standing->evicted.load()) ++n;
    return n;
}

bool HubServer::State::evict_oldest_stranger_locked(const IpAddress* from) {
    for (Conn& c : conns) {
        if (c.done->load() || c.standing->opened.load()) continue;
        if (from && !(address_group_key(c.peer) == address_group_key(*from))) continue;
        if (c.standing->evicted.exchange(true)) continue;
        say(fmt::format("event=shed ip={} reason={}", ip_address_text(c.peer),
                        from ? "unproven_per_address" : "unproven_oldest"));
        if (c.fd->valid()) ::shutdown(c.fd->get(), SHUT_RDWR);
        return true;
    }
    return false;
}

void HubServer::State::accept_next() {
    // Into a socket made beforehand, on a strand of its own: the socket an accept that fails would hand
    // over in the other form lets its strand go twice. A handler of it that throws ends this connection
    // alone, and its member hears the end as of any lost connection.
    auto guard = std::make_shared<net::HandlerGuard>();
    guard->failed = [this](std::exception_ptr) {
        stats.failures.fetch_add(1);
        say("event=conn_failed reason=handler");
    };
    auto socket = std::make_shared<boost::asio::ip::tcp::socket>(net::guarded_strand(io, guard));
    acceptor.async_accept(*socket, [this, socket, guard](boost::system::error_code ec) {
        // Stopping, the listener takes connections on until its members heard the end: see stop().
        if (!acceptor.is_open()) return;
        if (accept_starved(ec)) {
            // Out of descriptors or memory: a moment's wait, not a spin.
            stats.accept_pauses.fetch_add(1);
            accept_timer.expires_after(kAcceptPause);
            accept_timer.async_wait([this](boost::system::error_code e) {
                if (!e && acceptor.is_open()) accept_next();
            });
            return;
        }
        if (ec) {
            stats.failures.fetch_add(1);
        } else {
            try {
                guard->watch(socket->native_handle());
                on_accept(std::move(*socket));
            } catch (...) {
                stats.failures.fetch_add(1);
            }
        }
        accept_next();
    });
}

void HubServer::State::on_accept(boost::asio::ip::tcp::socket socket) {
    boost::system::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return;
    const IpAddress peer = *hub_endpoint_address(remote);
    socket.set_option(boost::asio::ip::tcp::no_delay(true), ec);
    // Started outside the lock: a connection that ends at once takes the lock to say so.
    std::optional<HubConnStart> admitted = admit(socket, peer);
    if (!admitted) return;
    const auto first = std::min(limits.handshake_read_timeout, limits.unproven_timeout);
    net::HttpEntrySetup setup;
    setup.head_max = limits.max_request_head_bytes;
    setup.timeout = first;
    setup.pieces = net::WsPieces{static_cast<std::size_t>(limits.read_piece_bytes),
                                 static_cast<std::size_t>(limits.small_piece_bytes)};
    net::http_entry_start(hub_http_entry(*this, std::move(*admitted)), std::move(socket), nullptr, setup);
}

std::optional<HubConnStart> HubServer::State::admit(boost::asio::ip::tcp::socket& socket, const IpAddress& peer) {
    std::lock_guard lock(conns_mutex);
    // Until it shows the token a connection is a stranger's: strangers get a few places an address
    // (loopback too) and a part of the slots; past that the oldest stranger makes room, so members
    // always get in. An address behind the trusted proxy is known only after the upgrade: there only
    // the total applies.
    const bool via_proxy = limits.trusted_proxy && ip_canonical(*limits.trusted_proxy) == peer;
    std::optional<ConnSlot> stranger;
    if (!via_proxy) {
        stranger = unproven_admit(unproven, peer, limits.max_unproven_per_address);
        // The address's oldest stranger makes room, as it does for the slots: idle sockets from a
        // guest's own address (the same machine, a shared NAT) never keep its join out. The one cut
        // gives its place back when it ends; until then the newcomer stands beside it.
        if (!stranger && evict_oldest_stranger_locked(&peer))
            stranger = unproven_admit(unproven, peer, std::numeric_limits<std::uint64_t>::max());
        if (!stranger) {
            stats.turned_away.fetch_add(1);
            say(fmt::format("event=refused ip={} reason=unproven_per_address", ip_address_text(peer)));
            return std::nullopt;  // closed unanswered
        }
    }
    const bool full = stats.live.load() >= limits.max_connections;
    if ((full || strangers_locked() >= std::min(limits.max_unproven, limits.max_connections)) &&
        !evict_oldest_stranger_locked() && full) {
        stats.turned_away.fetch_add(1);
        say("live session: too many connections; refusing one");
        return std::nullopt;  // closed unanswered
    }
    const int dup = ::fcntl(socket.native_handle(), F_DUPFD_CLOEXEC, 0);
    if (dup < 0) {
        stats.failures.fetch_add(1);
        return std::nullopt;
    }
    stats.live.fetch_add(1);
    stats.accepted.fetch_add(1);
    auto done = std::make_shared<std::atomic<bool>>(false);
    HubConnStart start;
    start.fd = std::make_shared<UniqueFd>(dup);
    start.ticket = std::make_unique<HubTicket>(*this, done, start.fd);
    start.conn_no = ++next_no;
    start.standing = std::make_shared<HubStanding>();
    start.stranger = std::move(stranger);
    start.peer = peer;
    // One deadline from accept to the opening message, whatever the peer trickles: a short one, as the
    // connection holds a stranger's place until then.
    const auto first = std::min(limits.handshake_read_timeout, limits.unproven_timeout);
    start.deadline = std::chrono::steady_clock::now() + first;
    conns.push_back(Conn{done, start.fd, start.standing, peer});
    return start;
}

std::expected<std::unique_ptr<HubServer>, NetError> HubServer::start(HubCore core, Options options) {
    auto state = std::make_unique<State>();
    state->limits = options.limits;
    // Connections and the loop all log: one line at a time reaches the callback.
    if (options.log) {
        options.log = [log = std::move(options.log), mutex = std::make_shared<std::mutex>()](std::string_view line) {
            std::lock_guard lock(*mutex);
            log(line);
        };
    }
    state->log = options.log;
    // Port 0 is any port: a session taken up again prefers the one its guests know.
    const bool earlier = options.earlier_port && (!options.port || *options.port == 0);
    auto& a = state->acceptor;
    auto listening = hub_listen(a, options.bind, earlier ? *options.earlier_port : options.port.value_or(kHubDefaultPort));
    if (!listening && earlier && listening.error().second)
        listening = hub_listen(a, options.bind, options.port ? 0 : kHubDefaultPort);
    if (!listening && !options.port && listening.error().second) listening = hub_listen(a, options.bind, 0);
    if (!listening)
        return std::unexpected(
            NetError{NetErrorKind::local, fmt::format("can't listen for the live session: {}", listening.error().first)});
    boost::system::error_code ec;
    state->port = a.local_endpoint(ec).port();
    // Its links name the address it listens on; on the loopback address the machine's own name too.
    std::vector<std::string> own{socket_address_text(options.bind, state->port)};
    if (ip_is_loopback(options.bind)) own.push_back(fmt::format("localhost:{}", state->port));
    core.set_own_hosts(std::move(own));
    State* raw = state.get();
    state->registry->log = [raw](std::string_view line) { raw->say(line); };
    try {
        // The loop lowers the same inbound counter that the readers raise.
        state->loop = std::make_unique<HubLoop>(std::move(core), state->inbound, options.log, HubLoop::Clock{},
                                                boost::asio::make_strand(state->io));
        state->events = state->loop->events();
        state->work.emplace(state->io.get_executor());
        boost::asio::post(state->accept_strand, [raw] { raw->accept_next(); });
        for (int i = 0; i < kHubNetThreads; ++i) {
            auto t = spawn_owned("live-net", [raw] {
                // A handler that throws ends its own work, not the others' (logged and counted by the guard).
                while (!run_owned("live-net", [raw] { raw->io.run(); }, [raw](const ThreadFailure&) {
                    raw->stats.failures.fetch_add(1);
                })) {
                }
            });
            if (!t) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), t.error());
            state->threads.push_back(std::move(*t));
        }
    } catch (const std::system_error& e) {
        // What was started ends here: the loop, if it began, tells no one and finishes on this thread.
        boost::system::error_code ignored;
        state->acceptor.close(ignored);
        state->work.reset();
        if (state->loop) (void)state->events->send(hub_event::Stop{});
        for (auto& t : state->threads) t.join();
        state->threads.clear();
        state->io.restart();
        state->io.run();
        return std::unexpected(NetError{NetErrorKind::unavailable,
                                        fmt::format("can't start the live session's threads: {}", e.code().message())});
    }
    return std::unique_ptr<HubServer>(new HubServer(std::move(state)));
}

HubServer::HubServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

HubServer::~HubServer() { stop(); }

std::uint16_t HubServer::port() const { return state_->port; }
const HubServerStats& HubServer::stats() const { return state_->stats; }
std::uint64_t HubServer::inbound_bytes() const { return state_->inbound->load(); }

bool HubServer::host_send(ClientMessage m) { return state_->loop->send(hub_event::HostMessage{std::move(m)}); }

void HubServer::stop() {
    State& s = *state_;
    if (s.stopping.exchange(true)) return;
    // Every member's writer gets its end after what is queued for it. The listener and the members'
    // connections stay until each member heard it, however slow the machine:
    // a member answers the close once it read it, which ends its connection. One that doesn't read is cut
    // by its writer's bounds (a write that goes nowhere, the end linger for its answer), and one that
    // reads but too slowly to finish by kHubEndCap. Meanwhile a stranger's opening is answered with the
    // end too (one that says nothing ends at its opening's deadline): a guest whose connection broke as
    // the session ended learns why when it dials again.
    s.loop->stop();
    {
        std::unique_lock lock(s.conns_mutex);
        std::vector<std::shared_ptr<std::atomic<bool>>> members;
        for (const auto& c : s.conns)
            if (c.standing->opened.load()) members.push_back(c.done);
        s.conns_ended.wait_for(lock, kHubEndCap, [&members] {
            return std::ranges::all_of(members, [](const auto& done) { return done->load(); });
        });
    }
    boost::asio::post(s.accept_strand, [&s] {
        boost::system::error_code ignored;
        s.acceptor.close(ignored);
        s.accept_timer.cancel();
    });
    {
        std::lock_guard lock(s.conns_mutex);
        for (auto& c : s.conns)
            if (!c.done->load() && c.fd->valid()) ::shutdown(c.fd->get(), SHUT_RDWR);
    }
    {
        std::unique_lock lock(s.conns_mutex);
        s.conns_ended.wait(lock, [&s] {
            return std::ranges::all_of(s.conns, [](const auto& c) { return c.done->load(); });
        });
    }
    s.work.reset();
    s.io.stop();
    for (auto& t : s.threads) t.join();
    s.threads.clear();
}

}  // namespace zelto
