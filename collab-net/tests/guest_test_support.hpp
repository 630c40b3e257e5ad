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

// A clock that stands still until the session waits. Reconnect pauses are jumped at once (and
// written down); after the welcome, up to `jumps` idle session waits are jumped to their deadline,
// optionally handing in a presence every `presence_every`; with no jumps left, `leave_when_done`
// answers Leave, else the wait is a real one for the next command.
class VirtualTime {
public:
    int jumps = 0;
    bool leave_when_done = false;
    std::optional<NetClock::duration> presence_every;
    // While it holds (a minute at most), an idle jump waits for the host's next message instead: what the
    // host was to answer by then comes in before time moves on, since the jump itself takes no time. The
    // session decodes on its own thread, so the wait hands over what came for it to take first.
    std::function<bool()> hold_jump;
    // Run before each idle jump, outside the clock's lock.
    std::function<void()> before_jump;

    GuestTime time() {
        return GuestTime{[this] { return now(); },
                         [this](GuestChannel& ch, NetInstant deadline, GuestWait why) { return wait(ch, deadline, why); }};
    }
    NetInstant now() {
        std::lock_guard lock(mutex_);
        return now_;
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
    std::optional<GuestCommand> note(std::optional<GuestCommand> c) {
        if (c && std::holds_alternative<guest_command::Welcomed>(*c)) {
            std::lock_guard lock(mutex_);
            welcomed_ = true;
            handed_ = now_;
            if (presence_every) next_presence_ = now_ + *presence_every;
        }
        return c;
    }
    std::optional<GuestCommand> wait(GuestChannel& ch, NetInstant deadline, GuestWait why) {
        if (auto c = ch.try_receive()) return note(std::move(c));
        if (why == GuestWait::session && jumping()) {
            if (hold_jump) {
                const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (hold_jump() && std::chrono::steady_clock::now() < give_up)
                    if (auto c = ch.receive_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(5)))
                        return note(std::move(c));
            }
            if (before_jump) before_jump();
        }
        std::unique_lock lock(mutex_);
        if (why == GuestWait::reconnect) {
            pauses_.push_back(deadline - now_);
            now_ = std::max(now_, deadline);
            return std::nullopt;
        }
        if (welcomed_ && jumps > 0) {
            --jumps;
            idle_.push_back(deadline - now_);
            if (next_presence_ && *next_presence_ < deadline) {
                now_ = *next_presence_;
                handed_ = now_;
                *next_presence_ += *presence_every;
                // Numbered by their cursor's x, so a test can tell which one went out.
                PeerPresence p;
                p.cursor = PresenceCursor{1, static_cast<double>(++presences_), 0};
                return guest_command::Presence{std::move(p)};
            }
            now_ = std::max(now_, deadline);
            return std::nullopt;
        }
        if (welcomed_ && leave_when_done) return guest_command::Leave{};
        lock.unlock();
        return note(ch.receive());
    }

    bool jumping() {
        std::lock_guard lock(mutex_);
        return welcomed_ && jumps > 0;
    }

    std::mutex mutex_;
    NetInstant now_ = NetInstant{} + std::chrono::hours(1);
    bool welcomed_ = false;
    std::optional<NetInstant> next_presence_;
    NetInstant handed_{};
    int presences_ = 0;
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
inline GuestConfig guest_config(const ServerAddress& server, Events& events, VirtualTime* clock = nullptr) {
    GuestConfig c;
    c.server = server;
    c.file = "f";
    c.token = "tok";
    c.name = "Ann";
    c.inbox = events.inbox();
    c.limits.session_read_timeout = std::chrono::seconds(20);
    if (clock) c.time = clock->time();
    return c;
}

}  // namespace zelto::guest_test
