#pragma once
// The messages of a live session and of the management connections as plain values; the wire codec
// encodes them (its field order is its own), the hub and the replica only build and read them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/base/heap_box.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/management.hpp"

namespace zelto {

struct PeerSignal {
    std::string kind;
    std::string text;
    friend bool operator==(const PeerSignal&, const PeerSignal&) = default;
};

struct Peer {
    std::uint32_t client_id = 0;
    std::string name;
    std::string color;
    friend bool operator==(const Peer&, const Peer&) = default;
};

// One batch as the hub sequenced it.
struct Accepted {
    std::uint64_t seq = 0;
    std::uint32_t author = 0;
    std::uint64_t batch_id = 0;
    std::vector<ChangeOp> changes;
};

// ---- client to server
struct HelloRejoin {
    std::uint64_t session = 0;
    std::uint64_t seq = 0;
    std::uint32_t client_id = 0;
    // The secret the hub's welcome gave this member: the proof that the place is the sender's.
    std::optional<std::string> secret{};
    friend bool operator==(const HelloRejoin&, const HelloRejoin&) = default;
};
// A member of this session whose person the sender is too (its own other tab): its id and the secret
// its welcome gave. Sent beside a rejoin only when that rejoin carries a secret.
struct MemberProof {
    std::uint32_t client_id = 0;
    std::string secret;
    friend bool operator==(const MemberProof&, const MemberProof&) = default;
};
struct Hello {
    std::optional<HelloRejoin> rejoin;
    std::string file;
    std::string token;
    std::string name;
    std::string color;
    std::string version;  // the client's version, then the features it speaks
    std::uint32_t protocol = 2;
    std::optional<MemberProof> member{};
};
struct ClientChanges {
    std::vector<ChangeOp> changes;
    std::uint64_t base_seq = 0;
    std::uint64_t batch_id = 0;
};
struct ClientPresence {
    PeerPresence presence;
};
struct Ack {
    std::uint64_t seq = 0;
};
struct Ping {};
struct ClientSignal {
    PeerSignal signal;
};
// The hellos of the management connections and their requests.
struct AdminHello {
    std::uint32_t protocol = 2;
    std::string key;
    std::string version;
};
struct AdminCall {
    manage::AdminRequest request;
};
struct LibraryHello {
    std::uint32_t protocol = 2;
    std::string file;
    std::string token;
    std::string version;
};
struct LibraryCall {
    manage::LibraryRequest request;
};
struct PluginsHello {
    std::uint32_t protocol = 2;
    std::string key;
    std::string version;
};
struct PluginsCall {
    manage::PluginRequest request;
};
struct PublishHello {
    std::uint32_t protocol = 2;
    std::string client;
    std::string file;
    std::string owner;
};
struct Report {
    std::string reason;
};
struct Resolve {
    std::uint32_t protocol = 2;
    std::string client;
    std::string code;
};
// Who the member is beyond its name: its install's public key (32 bytes) and the signature (64 bytes)
// of its welcome's identity nonce, session, client id and file. Said once, right after that welcome.
struct Identify {
    std::vector<std::uint8_t> public_key;
    std::vector<std::uint8_t> signature;
    // The place it was signed for (IdentityPlace): the host as dialled and the connection's channel value.
    std::optional<std::string> host{};
    std::optional<std::string> channel{};
    friend bool operator==(const Identify&, const Identify&) = default;
};
#define ZELTO_LIVE_VARIANT(TABLE) manage::TableVariant<void TABLE(ZELTO_MANAGE_ALTERNATIVE)>::type
// Each live-session family is one table, a row each, as the management families are (management.hpp): X(type, wire
// index, name in the logs, how the name prints, fields in the wire's order, which the structs list some otherwise).
// The variant, the wire index, the field lists and the names are all made from it (collab-net/src/wire/).
// The member proof follows a rejoin only when that rejoin's own trailing secret is there; an identity's place follows
// only a proof that names one, the channel only after the host.
#define ZELTO_CLIENT_MESSAGES(X)                                                                                      \
    X(Hello, 0, "Hello", record, x.protocol, x.file, x.token, x.name, x.color, x.version, x.rejoin, trailing(x.member)) \
    X(ClientChanges, 1, "Batch", record, x.base_seq, x.batch_id, x.changes)                                          \
    X(ClientPresence, 2, "SetPresence", wraps, x.presence)                                                           \
    X(Ack, 3, "Ack", record, x.seq)                                                                                  \
    X(Ping, 4, "Ping", record)                                                                                       \
    X(ClientSignal, 9, "SendSignal", wraps, x.signal)                                                                \
    X(AdminHello, 5, "AdminHello", record, x.protocol, x.key, x.version)                                             \
    X(AdminCall, 6, "AdminCall", wraps, x.request)                                                                   \
    X(LibraryHello, 7, "LibraryHello", record, x.protocol, x.file, x.token, x.version)                               \
    X(LibraryCall, 8, "LibraryCall", wraps, x.request)                                                               \
    X(PluginsHello, 10, "PluginsHello", record, x.protocol, x.key, x.version)                                        \
    X(PluginsCall, 11, "PluginsCall", wraps, x.request)                                                              \
    X(PublishHello, 12, "PublishHello", record, x.protocol, x.client, x.file, x.owner)                               \
    X(Report, 13, "Report", record, x.reason)                                                                        \
    X(Resolve, 14, "Resolve", record, x.protocol, x.client, x.code)                                                  \
    X(Identify, 15, "Identify", record, x.public_key, x.signature, trailing(x.host), trailing(x.channel))
using ClientMessage = ZELTO_LIVE_VARIANT(ZELTO_CLIENT_MESSAGES);

// ---- server to client
struct Processed {
    std::vector<std::uint64_t> refused;
    std::uint64_t last_batch = 0;
    friend bool operator==(const Processed&, const Processed&) = default;
};
// The changes that build the whole store document from an empty one. A hub makes them once per
// version of its document and every welcome of that version shares them: never changed once made.
struct SnapshotCatchUp {
    std::shared_ptr<const std::vector<ChangeOp>> changes;
    [[nodiscard]] const std::vector<ChangeOp>& list() const {
        static const std::vector<ChangeOp> none;
        return changes ? *changes : none;
    }
};
inline SnapshotCatchUp collab_snapshot_catch_up(std::vector<ChangeOp> changes) {
    return SnapshotCatchUp{std::make_shared<const std::vector<ChangeOp>>(std::move(changes))};
}
// The batches sequenced since the client's last one, in order.
struct DeltaCatchUp {
    std::vector<Accepted> batches;
};
struct CollabDoc;
// The client holds the document at the welcome's sequence number already (its hello said so): nothing
// comes on the wire. Only to a hello that claims it, since older readers don't know the kind.
struct HeldCatchUp {
    // The client's own copy, put here by its connection on receipt; never on the wire.
    std::shared_ptr<const CollabDoc> doc{};
};
#define ZELTO_CATCH_UPS(X)                                  \
    X(SnapshotCatchUp, 0, "Snapshot", wraps, x.changes)      \
    X(DeltaCatchUp, 1, "Delta", wraps, x.batches)            \
    X(HeldCatchUp, 2, "Held", record)
using CatchUp = ZELTO_LIVE_VARIANT(ZELTO_CATCH_UPS);

struct Welcome {
    std::uint64_t session = 0;
    std::uint32_t client_id = 0;
    std::uint64_t seq = 0;
    CatchUp catch_up;
    Processed processed;
    std::vector<Peer> peers;
    Access access = Access::edit;
    // What a rejoin of this member must show; only to a client whose hello speaks "secrets".
    std::optional<std::string> secret{};
    // What this connection's Identify must sign; only beside a secret, to a client whose hello speaks
    // "identity-place", from a hub that checks who its members are.
    std::optional<std::string> identity_nonce{};
};
struct ServerChanges {
    Accepted accepted;
};
struct Reject {
    std::uint64_t batch_id = 0;
    std::string reason;
    std::vector<ChangeOp> fixes;
};
struct ServerPresence {
    std::uint32_t client_id = 0;
    PeerPresence presence;
};
struct PeerJoined {
    Peer peer;
};
struct PeerLeft {
    std::uint32_t client_id = 0;
};
// What a refusal is about, for the code that acts on it; the wire carries only the reason, so a
// refusal read from a peer is `other`.
enum class RefusalKind : std::uint8_t {
    other,
    protocol,      // a protocol this side doesn't speak
    other_file,    // the invite names another file or an earlier session
    wrong_token,
    full,          // no room for one more member
    long_name,     // name or colour too long
    no_ids_left,
    snapshot,      // the document's snapshot couldn't be built
    identity,      // an identity proof that doesn't hold or was already used
};
struct Refused {
    std::string reason;
    RefusalKind kind = RefusalKind::other;
};
struct Pong {};
struct ServerSignal {
    std::uint32_t client_id = 0;
    PeerSignal signal;
};
// The answers of the management connections.
struct AdminAnswer {
    HeapBox<manage::ServerAnswer> answer;
};
struct LibraryReply {
    HeapBox<manage::LibraryAnswer> answer;
};
struct PluginsReply {
    HeapBox<manage::PluginAnswer> answer;
};
struct Hosting {
    HeapBox<manage::HostInfo> info;
};
struct Reported {
    std::optional<std::string> error;  // none: the report was kept
};
struct Resolved {
    std::string file;
    std::string token;
};
// The identity nonce follows the welcome only when its own trailing secret is there.
#define ZELTO_SERVER_MESSAGES(X)                                                                                  \
    X(Welcome, 0, "Welcome", record, x.session, x.client_id, x.seq, x.catch_up, x.processed, x.peers, x.access,  \
      trailing(x.secret), trailing(x.identity_nonce))                                                             \
    X(ServerChanges, 1, "Changes", wraps, x.accepted)                                                            \
    X(Reject, 2, "Reject", record, x.batch_id, x.reason, x.fixes)                                                \
    X(ServerPresence, 3, "Presence", record, x.client_id, x.presence)                                            \
    X(PeerJoined, 4, "PeerJoined", wraps, x.peer)                                                                \
    X(PeerLeft, 5, "PeerLeft", record, x.client_id)                                                              \
    X(Refused, 6, "Refused", record, x.reason)                                                                   \
    X(Pong, 7, "Pong", record)                                                                                   \
    X(ServerSignal, 10, "Signal", record, x.client_id, x.signal)                                                 \
    X(AdminAnswer, 8, "Admin", wraps, x.answer)                                                                  \
    X(LibraryReply, 9, "Library", wraps, x.answer)                                                               \
    X(PluginsReply, 11, "Plugins", wraps, x.answer)                                                              \
    X(Hosting, 12, "Hosting", wraps, x.info)                                                                     \
    X(Reported, 13, "Reported", record, x.error)                                                                 \
    X(Resolved, 14, "Resolved", record, x.file, x.token)
using ServerMessage = ZELTO_LIVE_VARIANT(ZELTO_SERVER_MESSAGES);

// Every live-session table, each given to TABLE (as ZELTO_MANAGE_TABLES does for the management ones).
#define ZELTO_LIVE_TABLES(TABLE) TABLE(ZELTO_CLIENT_MESSAGES) TABLE(ZELTO_SERVER_MESSAGES) TABLE(ZELTO_CATCH_UPS)

enum class Recipients : std::uint8_t {
    client = 0,        // only client_id
    everyone = 1,      // every joined client
    everyone_but = 2,  // every joined client except client_id
};
struct OutgoingMessage {
    Recipients recipients = Recipients::client;
    std::uint32_t client_id = 0;
    ServerMessage message;
};

}  // namespace zelto
