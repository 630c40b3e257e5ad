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
using ClientMessage = std::variant<Hello, ClientChanges, ClientPresence, Ack, Ping, ClientSignal, AdminHello, AdminCall,
                                   LibraryHello, LibraryCall, PluginsHello, PluginsCall, PublishHello, Report, Resolve,
                                   Identify>;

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
using CatchUp = std::variant<SnapshotCatchUp, DeltaCatchUp, HeldCatchUp>;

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
using ServerMessage = std::variant<Welcome, ServerChanges, Reject, ServerPresence, PeerJoined, PeerLeft, Refused, Pong,
                                   ServerSignal, AdminAnswer, LibraryReply, PluginsReply, Hosting, Reported, Resolved>;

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
