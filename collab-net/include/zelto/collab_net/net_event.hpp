#pragma once
// What network threads tell the engine: one event at a time, paired with its session's id when the
// engine collects them (0 for the link's own events).
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/collab/messages.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/document/shared_link.hpp"
#include "zelto/document/view_records.hpp"

namespace zelto {

namespace status {
struct Off {};
struct Connecting {};
struct Live {};
struct Reconnecting {
    std::uint32_t attempt = 0;
    // Why: the host's own "try again" (its database away for now, say), waited out however long it
    // lasts, or the loss.
    std::string reason = {};
    bool asked = false;  // the host asked to try again
};
struct Failed {
    std::string reason;
};
}  // namespace status
using SessionStatus = std::variant<status::Off, status::Connecting, status::Live, status::Reconnecting, status::Failed>;

enum class SessionRole : std::uint8_t { host = 0, guest = 1 };

// Who a hosted session is, kept with the host's recovery copy: a host started again from the copy
// takes up the same session (same invite, same numbers) and its guests rejoin it from where they were.
struct HostResume {
    std::string file;
    std::string token;
    // The hub's rejoin key (its members' secrets derive from it): as secret as the token.
    std::string rejoin_key{};
    std::uint64_t session = 0;
    std::uint64_t seq = 0;  // the last change the copy holds
    std::uint32_t host_client = 0;
    std::uint32_t next_client = 0;
    // Every member the host knew and the last of its batches the copy holds.
    std::map<std::uint32_t, std::uint64_t> members;
    // The names the hub gave, each with the member whose person holds it: a member back after the
    // restart is named as before and its comments stay its own.
    std::map<std::string, std::uint32_t, std::less<>> names{};
    // The person of each key a member proved, by fingerprint (never the key): a member back with a new
    // id proving one is that person again, under its name.
    std::map<std::string, std::uint32_t, std::less<>> keys{};
    std::uint16_t port = 0;
    bool local_share = false;  // shared on the local network with a join code
    bool network = false;      // listened on the machine's network address, not on loopback only
    friend bool operator==(const HostResume&, const HostResume&) = default;
};

struct SessionInfo {
    std::string name;
    std::string color;
    std::string file_name;
    std::vector<std::pair<std::string, NodeId>> pages;
    std::string link;
    std::string url;
    std::string address;
    std::uint32_t client_id = 0;
    SessionRole role = SessionRole::guest;
    bool network = false;
    bool view_only = false;
    // The fingerprint of the key this member proved to the host (empty when the host asked for none),
    // and the name its hello asked for, which its messages under that key carry.
    std::string identity_key;
    std::string asked_name;
    // A guest's `name` is only what its hello asked for: the host hasn't said yet which it gave (its
    // word on that comes as the own `PeerJoined`, which an older server never sends).
    bool name_from_hello = false;
    // A hosted session's identity as it started (no position yet); none for a guest.
    std::optional<HostResume> hosted;
};

using ShareOutcome = std::expected<std::pair<SharedLink, SharedLink>, NetError>;

// The answer to one server request, by its kind; each holds the result or a message.
namespace response {
struct OwnerAction {
    std::expected<std::pair<manage::HostInfo, std::optional<manage::ServerAnswer>>, NetError> result;
};
struct PluginDirectory {
    std::expected<manage::PluginAnswer, NetError> result;
};
struct Library {
    std::expected<manage::LibraryAnswer, NetError> result;
};
struct Links {
    std::expected<std::optional<std::pair<SharedLink, SharedLink>>, NetError> result;
};
struct LibraryUpload {
    std::expected<PublishedFile, NetError> result;
};
}  // namespace response
using ServerResponse = std::variant<response::OwnerAction, response::PluginDirectory, response::Library,
                                    response::Links, response::LibraryUpload>;

namespace net_event {
struct Status {
    SessionStatus status;
};
struct Joined {
    SessionInfo info;
    std::vector<Peer> peers;
};
struct PeerJoined {
    Peer peer;
};
struct PeerLeft {
    std::uint32_t client_id = 0;
};
// Made only when the inbox is drained, from the latest presence of each client.
struct Presence {
    std::uint32_t client_id = 0;
    PeerPresence presence;
};
struct Signal {
    std::uint32_t client_id = 0;
    PeerSignal signal;
};
// Welcome, Changes or Reject for the document replica.
struct Server {
    ServerMessage message;
};
struct Ended {
    std::string reason;
};
struct Published {
    PublishedFile file;
};
struct Shared {
    ShareOutcome outcome;
};
struct Hosting {
    manage::HostInfo info;
};
struct Reported {
    std::optional<std::string> error;
};
struct TeamLibrary {
    std::string link;
    std::expected<manage::LibraryAnswer, NetError> answer;
};
struct Answer {
    std::uint64_t request = 0;
    ServerResponse response;
};
}  // namespace net_event

using NetEvent =
    std::variant<net_event::Status, net_event::Joined, net_event::PeerJoined, net_event::PeerLeft, net_event::Presence,
                 net_event::Signal, net_event::Server, net_event::Ended, net_event::Published, net_event::Shared,
                 net_event::Hosting, net_event::Reported, net_event::TeamLibrary, net_event::Answer>;

}  // namespace zelto
