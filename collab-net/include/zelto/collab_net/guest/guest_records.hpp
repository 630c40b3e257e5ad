#pragma once
// What a joined session shares with the app and its connection's thread: the configuration that starts
// it, the point it rejoins from, the commands on its channel and why one connection ended. The clock,
// connecting and the join-code lookup come in through the config, so a session can run on a test's
// clock and transport.
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "zelto/collab/identity.hpp"
#include "zelto/collab/messages.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/channel.hpp"
#include "zelto/collab_net/guest/guest_clock.hpp"
#include "zelto/collab_net/inbox.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/net/net_limits.hpp"
#include "zelto/collab_net/throttle.hpp"
#include "zelto/net/ws_client.hpp"

namespace zelto {

// The session and client of the last welcome and the last batch accepted since: what a hello's
// rejoin carries.
using ResumePoint = HelloRejoin;

// Written by the reader, read by every hello; the lock is held only to copy in or out.
class SharedResume {
public:
    explicit SharedResume(std::optional<ResumePoint> start = std::nullopt) : value_(start) {}
    std::optional<ResumePoint> get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(ResumePoint r) {
        std::lock_guard lock(mutex_);
        value_ = r;
    }
    // The point of a new welcome; that welcome's number in the session.
    std::uint64_t welcomed(ResumePoint r) {
        std::lock_guard lock(mutex_);
        value_ = r;
        return ++welcomes_;
    }
    // Moves `seq` on, when there is a point at all.
    void advance(std::uint64_t seq) {
        std::lock_guard lock(mutex_);
        if (value_) value_->seq = seq;
    }

private:
    mutable std::mutex mutex_;
    std::optional<ResumePoint> value_;
    std::uint64_t welcomes_ = 0;
};

// Closed when the app leaves the session; the hello is written inside it, so once the close has
// returned no connection of the session says hello again: a late hello would take the member's place
// from the session the app may start next from the same point.
class LeaveGate {
public:
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    // Runs `write` unless closed, a close waiting for it meanwhile; false when closed.
    template <class F>
    bool unless_closed(F&& write) {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        write();
        return true;
    }

private:
    std::mutex mutex_;
    bool closed_ = false;
};

namespace end_reason {
struct Lost {
    std::string text;
    // The host closed with 1011, 1012 or 1013, asking for another try (it failed for a moment,
    // restarts, is busy, or another connection holds the place for now).
    bool again = false;
    std::string details = {};  // the host's own report behind a plain `text`, for the log only
    // The host was reached and the connection cut or timed out before its welcome (a proxy holding
    // the upgrade on a frozen process, say): a first join tries again as after a 1012.
    bool cut = false;
};
struct Refused {
    std::string text;
    std::string details = {};
};
struct Ended {
    std::string text;
};
struct JoinFailed {
    std::string text;
};
struct Left {};
}  // namespace end_reason
using EndReason = std::variant<end_reason::Lost, end_reason::Refused, end_reason::Ended, end_reason::JoinFailed,
                               end_reason::Left>;

namespace guest_command {
struct Presence {
    PeerPresence presence;
};
// `welcomes`: how many welcomes of the session the app had taken when it made the message. A batch
// made before the app took this connection's welcome belongs to the connection before: the replica
// sends it again once it takes the welcome, and sent now it would go ahead of the older batches that
// resend carries, which the host then drops as already past.
inline constexpr std::uint64_t kAnyWelcome = ~std::uint64_t{0};
struct Send {
    ClientMessage message;
    std::uint64_t welcomes = kAnyWelcome;
};
struct Leave {};
struct Welcomed {
    std::uint64_t generation = 0;
    std::uint64_t welcomes = 0;  // this one's number among the session's welcomes
    // The proof of the install's key the welcome asked for: said first, before anything else goes out.
    std::optional<Identify> identify{};
};
struct ReaderEnded {
    EndReason reason;
    std::uint64_t generation = 0;
};
// A message as the link read it, decoded by the session: the link reads the next once it is taken.
struct Received {
    net::WsClientMessage message;
    std::uint64_t generation = 0;
};
}  // namespace guest_command
using GuestCommand = std::variant<guest_command::Presence, guest_command::Send, guest_command::Leave,
                                  guest_command::Welcomed, guest_command::ReaderEnded, guest_command::Received>;
using GuestChannel = Channel<GuestCommand>;

struct HeldFile {
    std::uint64_t seq = 0;
    std::shared_ptr<const CollabDoc> doc;
};

// The clock of a session's timers, made for the strand the session runs on; none: the steady clock.
struct GuestTime {
    std::function<std::shared_ptr<GuestClock>(GuestStrand&)> clock;
};

// An open connection to the server (TLS when it is secure), upgraded for the address's path, or the
// sentence saying why not: of kind answer when the server was reached and didn't take the upgrade.
using GuestOpened = std::function<void(std::expected<net::WsClient, NetError>)>;
// Starts opening one on `io` (server, connect time-out, limits), no step waiting there, and returns the
// opening (none: one that can't be cancelled, or that ended already); `done` runs once, from any thread.
using GuestConnector = std::function<std::shared_ptr<net::WsOpening>(
    boost::asio::io_context&, const ServerAddress&, net::NetLimits::Duration, const net::NetLimits&, GuestOpened)>;

struct ResolvedCode {
    std::string file;
    std::string token;
};
// A join code looked up on its server: (server, code, limits, connect time-out).
using CodeResolver = std::function<std::expected<ResolvedCode, NetError>(
    const ServerAddress&, std::string_view, const net::NetLimits&, net::NetLimits::Duration)>;

// An info line for the log, with its target.
using NetLogInfo = std::function<void(std::string_view target, std::string_view line)>;

class GuestClientContext;

struct GuestConfig {
    std::optional<ResumePoint> resume;
    // Another tab's place in the same file: every hello shows it, so the host counts both as one person.
    std::optional<MemberProof> member;
    // The install's signing step: with it the hello speaks "identity-place", and a welcome that asks is
    // answered with the key's proof, made for the host as dialled and this connection. None: the member is known by its name alone.
    std::shared_ptr<const IdentitySigner> identity;
    // The file as its publisher just sent it, at the version its publish answer named: a hello
    // without a rejoin says it holds that version, and a welcome that agrees is answered from this
    // copy. Dropped at the first welcome.
    std::optional<HeldFile> held;
    ServerAddress server;
    std::string file;
    std::string token;
    std::string name;
    std::optional<std::string> code;
    net::NetLimits limits;
    net::NetLimits::Duration connect_timeout{net::NetLimits::hub_profile().connect_timeout};
    net::NetLimits::Duration backoff_base{std::chrono::milliseconds(500)};
    net::NetLimits::Duration backoff_max{std::chrono::seconds(10)};
    std::uint32_t max_attempts = 12;
    // Both ends: the session keeps it open for its whole run, so only Leave or a close ends it.
    std::shared_ptr<GuestChannel> commands = std::make_shared<GuestChannel>();
    // Shared with the session's handle, which closes it before it sends Leave.
    std::shared_ptr<LeaveGate> leave_gate = std::make_shared<LeaveGate>();
    InboxHandle inbox;
    GuestTime time;
    // The client context the session's strand is made on, shared with other sessions; none: one of its own
    // on the session's thread.
    std::shared_ptr<GuestClientContext> client;
    GuestConnector connect;
    CodeResolver resolve;
    NetLogInfo log;
    NetLogWarn warn;  // the host's own report behind a refusal shown in plain words
};

}  // namespace zelto
