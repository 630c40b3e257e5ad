#pragma once
// The messages of a live session as plain values, fields in their wire order; the wire codec
// encodes them, the hub and the replica only build and read them.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zelto/codec/change_codec.hpp"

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

enum class Access : std::uint8_t { edit = 0, view = 1 };

// ---- client to server
struct HelloRejoin {
    std::uint64_t session = 0;
    std::uint64_t seq = 0;
    std::uint32_t client_id = 0;
    friend bool operator==(const HelloRejoin&, const HelloRejoin&) = default;
};
struct Hello {
    std::optional<HelloRejoin> rejoin;
    std::string file;
    std::string token;
    std::string name;
    std::string color;
    std::string version;  // the client's version, then the features it speaks
    std::uint32_t protocol = 2;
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
// A request of a management, library or plugin-directory connection.
struct ClientRequest {};
using ClientMessage = std::variant<Hello, ClientChanges, ClientPresence, Ack, Ping, ClientSignal, ClientRequest>;

// ---- server to client
struct Processed {
    std::vector<std::uint64_t> refused;
    std::uint64_t last_batch = 0;
    friend bool operator==(const Processed&, const Processed&) = default;
};
// The changes that build the whole store document from an empty one.
struct SnapshotCatchUp {
    std::vector<ChangeOp> changes;
};
// The batches sequenced since the client's last one, in order.
struct DeltaCatchUp {
    std::vector<Accepted> batches;
};
using CatchUp = std::variant<SnapshotCatchUp, DeltaCatchUp>;

struct Welcome {
    std::uint64_t session = 0;
    std::uint32_t client_id = 0;
    std::uint64_t seq = 0;
    CatchUp catch_up;
    Processed processed;
    std::vector<Peer> peers;
    Access access = Access::edit;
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
struct Refused {
    std::string reason;
};
struct Pong {};
struct ServerSignal {
    std::uint32_t client_id = 0;
    PeerSignal signal;
};
using ServerMessage = std::variant<Welcome, ServerChanges, Reject, ServerPresence, PeerJoined, PeerLeft, Refused, Pong,
                                   ServerSignal>;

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
