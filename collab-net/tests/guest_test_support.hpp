#pragma once
// What the guest's tests share: an inbox that can be waited on, a clock that jumps over the pauses
// it is asked to wait, and a scripted host on a loopback port the system chose.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "wake_wait.hpp"
#include "virtual_guest_clock.hpp"
#include "zelto/collab_net/guest/guest_session.hpp"
#include "raw_socket.hpp"
#include "raw_ws_server.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"

namespace zelto::guest_test {

// The session's events as they arrive; waits are woken by the inbox's waker.
class Events {
public:
    Events() : inbox_(wake_.waker()) {}
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    const InboxHandle& inbox() const { return inbox_; }

    // True once `pred` holds over everything seen; false when a minute passes without it.
    bool wait_for(const std::function<bool(const std::vector<NetEvent>&)>& pred) {
        return wake_.until([this] { gather(); }, [&] { return pred(seen_); });
    }
    std::vector<NetEvent> all() {
        gather();
        return seen_;
    }

private:
    void gather() {
        for (auto& e : inbox_.drain()) seen_.push_back(std::move(e));
    }

    test::WakeWait wake_;
    InboxHandle inbox_;
    std::vector<NetEvent> seen_;
};

template <class E>
std::size_t count_of(const std::vector<NetEvent>& ev) {
    std::size_t n = 0;
    for (const auto& e : ev) n += std::holds_alternative<E>(e) ? 1 : 0;
    return n;
}

template <class S>
std::size_t status_count(const std::vector<NetEvent>& ev) {
    std::size_t n = 0;
    for (const auto& e : ev)
        if (const auto* s = std::get_if<net_event::Status>(&e)) n += std::holds_alternative<S>(s->status) ? 1 : 0;
    return n;
}

inline std::optional<std::string> failure_of(const std::vector<NetEvent>& ev) {
    for (const auto& e : ev)
        if (const auto* s = std::get_if<net_event::Status>(&e))
            if (const auto* f = std::get_if<status::Failed>(&s->status)) return f->reason;
    return std::nullopt;
}

// A clock that stands still until the session waits: a driver thread steps the session's virtual
// clock each time its strand is idle. Reconnect pauses are jumped at once (and written down); after
// the welcome, up to `jumps` idle session waits are jumped to their deadline, optionally handing in a
// presence every `presence_every`; with no jumps left, `leave_when_done` hands in Leave, else time
// stands until the session ends. A wait before the welcome is never jumped.
class VirtualTime {
public:
    int jumps = 0;
    bool leave_when_done = false;
    std::optional<NetClock::duration> presence_every;
    // While it holds (a minute at most), an idle jump waits for the host's next message instead: what the
    // host was to answer by then comes in before time moves on, since the jump itself takes no time.
    std::function<bool()> hold_jump;
    // Run before each idle jump, on the driver's thread.
    std::function<void()> before_jump;

    VirtualTime() = default;
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;

    // One session at a time runs on it; the commands it hands in go to that session's channel.
    GuestTime time(std::shared_ptr<GuestChannel> commands) {
        return GuestTime{[this, commands](GuestStrand& strand) -> std::shared_ptr<GuestClock> {
            return std::make_shared<Driven>(*this, strand, commands);
        }};
    }
    NetInstant now() {
        std::lock_guard lock(mutex_);
        return clock_ ? clock_->now() : now_;
    }
    std::vector<NetClock::duration> reconnect_pauses() {
        std::lock_guard lock(mutex_);
        return pauses_;
    }
    // When the welcome came or the last presence was handed in, whichever is later.
    NetInstant last_handed() {
        std::lock_guard lock(mutex_);
        return handed_;
    }
    // What was left until the deadline at each idle wait after the welcome.
    std::vector<NetClock::duration> idle_waits() {
        std::lock_guard lock(mutex_);
        return idle_;
    }

private:
    using Armed = VirtualGuestClock::Armed;
    using Choice = VirtualGuestClock::Choice;

    // The session's clock and the thread that steps it, for as long as the session runs.
    class Driven final : public GuestClock {
    public:
        Driven(VirtualTime& t, GuestStrand& strand, std::shared_ptr<GuestChannel> commands)
            : t_(t), clock_(strand, t.now()), commands_(std::move(commands)) {
            {
                std::lock_guard lock(t_.mutex_);
                t_.clock_ = &clock_;
            }
            driver_ = std::thread([this] { drive(); });
        }
        ~Driven() override {
            stop_ = true;
            driver_.join();
            std::lock_guard lock(t_.mutex_);
            t_.now_ = clock_.now();
            t_.clock_ = nullptr;
        }
        NetInstant now() override { return clock_.now(); }
        std::unique_ptr<GuestTimer> timer(GuestStrand& strand, GuestTimerKind kind) override {
            return clock_.timer(strand, kind);
        }

    private:
        void drive() {
            std::optional<std::uint64_t> after;
            std::optional<NetClock::time_point> holding_since;
            while (!stop_) {
                bool wait = false;
                const auto step = clock_.step(
                    [&](const std::optional<Armed>& next) { return decide(next, wait, holding_since); },
                    std::chrono::milliseconds(holding_since ? 5 : 50), after);
                // Nothing done: the next step waits for something new on the strand (a held jump looks again soon).
                if (step.idle) after = wait && !holding_since ? std::optional(step.posts) : std::nullopt;
            }
        }

        Choice decide(const std::optional<Armed>& next, bool& wait, std::optional<NetClock::time_point>& holding_since) {
            if (next && next->kind == GuestTimerKind::reconnect) {
                std::lock_guard lock(t_.mutex_);
                t_.pauses_.push_back(next->at - clock_.now());
                in_session_ = false;
                return Choice{true};
            }
            if (!next || next->kind != GuestTimerKind::session) {
                wait = true;
                return Choice{};
            }
            const NetInstant now = clock_.now();
            if (!in_session_) {
                // The welcome: presence from here on.
                in_session_ = true;
                std::lock_guard lock(t_.mutex_);
                t_.handed_ = now;
                if (t_.presence_every) next_presence_ = now + *t_.presence_every;
            }
            if (t_.jumps > 0) {
                if (t_.hold_jump && t_.hold_jump()) {
                    if (!holding_since) holding_since = NetClock::now();
                    if (NetClock::now() < *holding_since + std::chrono::seconds(60)) {
                        wait = true;
                        return Choice{};
                    }
                }
                holding_since.reset();
                if (t_.before_jump) t_.before_jump();
            }
            std::lock_guard lock(t_.mutex_);
            if (t_.jumps > 0) {
                --t_.jumps;
                t_.idle_.push_back(next->at - now);
                if (next_presence_ && *next_presence_ < next->at) {
                    const NetInstant at = *next_presence_;
                    t_.handed_ = at;
                    *next_presence_ += *t_.presence_every;
                    // Numbered by their cursor's x, so a test can tell which one went out.
                    PeerPresence p;
                    p.cursor = PresenceCursor{1, static_cast<double>(++presences_), 0};
                    return Choice{false, at, [this, p = std::move(p)] { (void)commands_->send(guest_command::Presence{p}); }};
                }
                return Choice{true};
            }
            wait = true;
            if (t_.leave_when_done && !left_) {
                left_ = true;
                return Choice{false, std::nullopt, [this] { (void)commands_->send(guest_command::Leave{}); }};
            }
            return Choice{};
        }

        VirtualTime& t_;
        VirtualGuestClock clock_;
        std::shared_ptr<GuestChannel> commands_;
        std::atomic<bool> stop_{false};
        bool in_session_ = false;
        bool left_ = false;
        std::optional<NetInstant> next_presence_;
        int presences_ = 0;
        std::thread driver_;
    };

    std::mutex mutex_;
    NetInstant now_ = NetInstant{} + std::chrono::hours(1);
    VirtualGuestClock* clock_ = nullptr;
    NetInstant handed_{};
    std::vector<NetClock::duration> pauses_;
    std::vector<NetClock::duration> idle_;
};

// One accepted connection of the scripted host.
struct HostConn {
    ConnParts parts;
    WsServerConn ws;
    int index = 0;
    explicit HostConn(ConnParts p, int i) : parts(std::move(p)), ws(parts.reader), index(i) {}

    std::optional<ClientMessage> next() {
        auto m = ws.read_message(std::uint64_t{1} << 26);
        if (!m) return std::nullopt;
        auto d = wire_decode(m->bytes, std::uint64_t{1} << 26);
        if (!d) return std::nullopt;
        return std::move(*d);
    }
    bool send(const ServerMessage& m) { return ws_send_binary(parts.writer, *wire_encode_server_msg(m)).has_value(); }
    bool send_raw(std::span<const std::uint8_t> bytes) { return parts.writer.write(bytes).has_value(); }
    void close(std::uint16_t code, std::string_view reason) { ws_send_close(parts.writer, code, reason); }
    // Reads until the guest's side ends; the close code it sent, if any.
    std::optional<std::uint16_t> until_end() {
        while (ws.read_message(std::uint64_t{1} << 26)) {
        }
        const auto& c = ws.close_received();
        return c ? std::optional<std::uint16_t>(c->code) : std::nullopt;
    }
};

// A host on 127.0.0.1 that runs `script` for each connection in turn, on its own thread.
class ScriptedHost {
public:
    using Script = std::function<void(HostConn&, ScriptedHost&)>;
    explicit ScriptedHost(Script script, bool handshake = true) : script_(std::move(script)), handshake_(handshake) {
        auto l = tcp_listen(*parse_ip_address("127.0.0.1"), 0);
        EXPECT_TRUE(l.has_value());
        listener_ = std::move(*l);
        thread_ = std::thread([this] { loop(); });
    }
    ~ScriptedHost() { stop(); }
    // Takes no more connections and waits for the script of the current one to finish.
    void stop() {
        shutdown_socket(listener_.fd.get());
        if (thread_.joinable()) thread_.join();
    }
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    ServerAddress address() const { return ServerAddress{fmt::format("127.0.0.1:{}", listener_.port), "/", false}; }
    std::vector<ClientMessage> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // The request target of each handshaken connection, in order.
    std::vector<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    void record(ClientMessage m) {
        std::lock_guard lock(mutex_);
        received_.push_back(std::move(m));
    }

private:
    void loop() {
        for (int i = 0;; ++i) {
            auto acc = tcp_accept(listener_.fd.get());
            if (!acc) return;
            auto parts = conn_parts_from_socket(std::move(acc->fd));
            if (!parts) continue;
            HostConn c(std::move(*parts), i);
            if (handshake_) {
                auto req = c.ws.handshake();
                if (!req) continue;
                std::lock_guard lock(mutex_);
                targets_.push_back(req->target);
            }
            script_(c, *this);
            shutdown_socket(c.parts.socket.get());
        }
    }

    Script script_;
    bool handshake_ = true;
    TcpListener listener_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<ClientMessage> received_;
    std::vector<std::string> targets_;
};

inline Welcome welcome_of(std::uint64_t session, std::uint32_t client_id, std::uint64_t seq) {
    Welcome w;
    w.session = session;
    w.client_id = client_id;
    w.seq = seq;
    w.catch_up = SnapshotCatchUp{};
    return w;
}

// A guest of `server` whose events go to `events`, on `clock` when one is given.
// A blocking connect as the session's connector, run on a thread of the test's own (all joined as the
// connector's last copy goes): for a test that holds a connect on purpose or stands in for one.
using BlockingConnect =
    std::function<std::expected<net::WsClient, NetError>(const ServerAddress&, net::NetLimits::Duration, const net::NetLimits&)>;
inline GuestConnector on_a_thread(BlockingConnect connect) {
    struct Threads {
        std::mutex m;
        std::vector<std::thread> all;
        ~Threads() {
            for (std::thread& t : all) t.join();
        }
    };
    auto threads = std::make_shared<Threads>();
    return [connect = std::move(connect), threads](boost::asio::io_context&, const ServerAddress& s, net::NetLimits::Duration t,
                                                   const net::NetLimits& l, GuestOpened done) -> std::shared_ptr<net::WsOpening> {
        std::lock_guard lock(threads->m);
        threads->all.emplace_back([connect, s, t, l, done = std::move(done)] { done(connect(s, t, l)); });
        return nullptr;
    };
}

inline GuestConfig guest_config(const ServerAddress& server, Events& events, VirtualTime* clock = nullptr) {
    GuestConfig c;
    c.server = server;
    c.file = "f";
    c.token = "tok";
    c.name = "Ann";
    c.inbox = events.inbox();
    c.limits.session_read_timeout = std::chrono::seconds(20);
    if (clock) c.time = clock->time(c.commands);
    return c;
}

}  // namespace zelto::guest_test
