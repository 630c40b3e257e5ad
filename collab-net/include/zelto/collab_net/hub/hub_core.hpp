#pragma once
// The state of a hosted session as the hub's one thread changes it: connections admitted or
// refused, members' messages handed to the store, presence let out at most once per 33 ms a member,
// and what the store returns sent at the end of each cycle, each message encoded once. Every call
// takes the current instant from its caller; nothing here waits or touches a socket.
#include <cstdint>
#include <functional>
#include <chrono>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/hub/conn_outbox.hpp"
#include "zelto/collab_net/hub/host_journal.hpp"
#include "zelto/collab_net/hub/quiet_watch.hpp"
#include "zelto/collab_net/inbox.hpp"
#include "zelto/collab_net/ip_address.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/net/net_limits.hpp"
#include "zelto/collab_net/throttle.hpp"

namespace zelto {

inline constexpr std::string_view kHostColor = "#0D99FF";
inline constexpr std::string_view kHubEndedText = "The host ended the session";

// Member colours in the order they are handed out.
std::string_view hub_palette_color(std::size_t i);
// The first palette colour no peer holds; with all taken, position (peers mod 8).
std::string hub_pick_color(const std::map<std::uint32_t, Peer>& peers);
// Trimmed, controls stripped, at most 64 characters; empty when nothing is left.
std::string hub_clean_name(std::string_view name);
// Non-finite cursors and empty or non-finite viewports removed, the selection cut to 10,000 ids.
PeerPresence hub_clean_presence(PeerPresence p);
// Edit access, or the refusal "this invite is for another file or an earlier session" / "wrong session
// token". The tokens are compared over their whole length.
[[nodiscard]] std::optional<Refused> hub_check_invite(std::string_view file, std::string_view token,
                                                      std::string_view offered_file, std::string_view offered_token);

struct HubNewConnection {
    std::uint64_t conn_no = 0;
    ConnOutbox outbox;
    ClientMessage first;
    IpAddress ip;
    // Cuts the connection; empty in tests without sockets.
    std::function<void()> shutdown;
    // Its channel value for identity proofs (IdentityPlace): empty over plain TCP; none where its far end
    // is a proxy the hub trusts, not the member.
    std::optional<std::string> channel = std::string();
};

struct HubCounters {
    std::uint64_t encodes = 0;
    std::uint64_t refused = 0;
    std::uint64_t dropped_slow = 0;
    std::uint64_t encode_failures = 0;
    std::uint64_t journal_failures = 0;
};

using HubLog = std::function<void(std::string_view line)>;

class HubCore {
public:
    HubCore(HubDoc store, std::string file_id, std::string token, net::NetLimits limits, InboxHandle host_inbox,
            HubLog log = {});

    // The host's own member, admitted first without a socket; with its install's key fingerprint (the
    // key is in this process, nothing to prove), that key's person, as a member proving it would be.
    [[nodiscard]] std::expected<std::uint32_t, NetError> admit_host(std::string name, const std::string& key = {});

    void on_new_connection(HubNewConnection c);
    void on_message(std::uint64_t conn_no, ClientMessage m, NetInstant now);
    void on_closed(std::uint64_t conn_no);
    void on_host_message(ClientMessage m, NetInstant now);

    // The names this hub is known by ("host:port", as its links give it): an identity proof must name
    // one of them. None set: every proof is refused.
    void set_own_hosts(std::vector<std::string> hosts) { own_hosts_ = std::move(hosts); }

    // Every accepted batch goes into the journal before anyone hears of it.
    void set_journal(std::shared_ptr<HostJournal> journal) { journal_ = std::move(journal); }

    std::optional<NetInstant> next_deadline(NetInstant now) const;
    // Presence let out once its throttle allows, and members gone quiet told to the others.
    void take_due_presence(NetInstant now);
    // Sends everything waiting, including what removals during the flush add.
    void flush();
    // Every connection is told kHubEndedText with close 1001, or cut when its queue can't take it.
    void shut_down();

    const HubDoc& store() const { return store_; }
    const HubCounters& counters() const { return counters_; }
    std::size_t connection_count() const { return conns_.size(); }
    std::optional<std::uint32_t> host_client() const { return host_; }

private:
    enum class Kind : std::uint8_t { member, library, plugins };
    struct ConnRecord {
        Kind kind = Kind::member;
        ConnOutbox outbox;
        std::uint32_t client = 0;
        IpAddress ip;
        std::function<void()> shutdown;
        std::optional<std::string> channel;
        // Reading the broadcast log, from its welcome on.
        bool subscribed = false;
    };
    // A member reading the log, kept in one flat list for the checks after every entry.
    struct Reader {
        std::uint64_t conn_no = 0;
        const ConnOutbox* outbox = nullptr;
    };

    void admit(HubNewConnection c, Hello hello);
    // A member's proof of its key; a proof that doesn't hold ends the connection with a refusal.
    void identify(std::uint64_t conn_no, const Identify& proof);
    void refuse(HubNewConnection& c, std::string_view text);
    void member_message(std::uint32_t client, ClientMessage m, NetInstant now);
    void presence(std::uint32_t client, PeerPresence p, NetInstant now);
    void send_to(std::uint64_t conn_no, const ServerMessage& m);
    // False when the connection must be closed.
    bool send_frame(std::uint64_t conn_no, const SharedFrame& frame, BroadcastCharges& charges,
                    std::vector<std::uint64_t>& close);
    void close_connections(const std::vector<std::uint64_t>& nos);
    void subscribe(std::uint64_t conn_no, ConnRecord& rec);
    void forget_reader(std::uint64_t conn_no);
    // A frame sent to one connection leaves every reader's room no larger.
    void use_room(std::uint64_t bytes);
    // Bytes waiting for a connection, its own and, once it reads it, the log's.
    std::uint64_t waiting_bytes(const ConnOutbox& o, bool subscribed) const;
    // Appends to the log; members it leaves over their budgets are cut before it and listed.
    void broadcast(const SharedFrame& frame, std::uint32_t except_client, std::vector<std::uint64_t>& close);
    void remove_connection(std::uint64_t conn_no);
    void deliver_to_host(ServerMessage m);
    SharedFrame encode(const ServerMessage& m);
    void append(std::vector<OutgoingMessage> out);
    void log(std::string_view line) const;

    HubDoc store_;
    std::string file_id_;
    std::string token_;
    std::vector<std::string> own_hosts_;
    net::NetLimits limits_;
    InboxHandle host_inbox_;
    HubLog log_;
    std::optional<std::uint32_t> host_;
    std::map<std::uint64_t, ConnRecord> conns_;
    std::shared_ptr<BroadcastLog> sent_;
    std::vector<Reader> readers_;
    // The least room any reader had left under its limits at the last pass, less what went out since.
    struct Room {
        std::uint64_t bytes = 0;
        std::uint64_t items = 0;
    };
    Room room_;
    std::map<std::uint32_t, std::uint64_t> members_;
    // Where each member last joined from, kept after it leaves.
    std::map<std::uint32_t, IpAddress> last_address_;
    std::map<std::uint32_t, PeerPresence> presence_;
    // When each member was last heard from, and those the others were told are quiet.
    QuietWatch quiet_;
    void heard(std::uint32_t client, NetInstant now);
    void tell_quiet(std::uint32_t client, bool quiet);
    ThrottleMap<PeerPresence> throttles_;
    // A message with the members it is for, fixed when it was made: a guest admitted before the flush
    // must not get what happened before its welcome.
    struct Queued {
        OutgoingMessage out;
        std::vector<std::uint32_t> to;
    };
    std::vector<Queued> outbox_;
    // The frames of the accepted batches among `items` (none for the rest), written to the journal.
    std::vector<SharedFrame> journal_batches(const std::vector<Queued>& items);
    HubCounters counters_;
    std::shared_ptr<HostJournal> journal_;
    std::string journal_failure_;
    // The names of `store_` the journal holds already.
    std::set<std::string, std::less<>> journaled_names_;
    // The persons of proved keys as the journal holds them.
    std::map<std::string, std::uint32_t, std::less<>> journaled_keys_;
};

}  // namespace zelto
