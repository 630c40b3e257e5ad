#pragma once
// The engine's view of live sessions and online-file links: what the core reads to gate edits,
// route undo and hold sending during batches. The collaboration layer fills the records and the hooks.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <variant>

#include "zelto/base/deep_shared.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/shared_link.hpp"
#include "zelto/document/view_records.hpp"

namespace zelto {

class Engine;
class NetworkLink;
struct ClientReplica;
struct Document;
struct PeerPresence;
struct LiveIncoming;  // one message for the replica (live/), held without its definition here
struct LiveDeferred;  // the commands waiting for a server (live_deferred.hpp)
struct LiveRecovery;  // a recovery copy waiting for its file (live/)
struct HostResume;    // a hosted session's identity (the network layer's record)
class HostJournal;    // the batches a hub accepted, as it wrote them down
namespace manage {
struct HostInfo;
}
namespace net_event {
struct TeamLibrary;
}

// The connection state of a session.
namespace live_status {
struct Off {};
struct Connecting {};
struct Live {};
struct Reconnecting {
    std::uint32_t attempt = 0;
    std::string reason = {};  // the loss, or the host's own "try again" (waited out however long)
    // The server can't take the file for now (its "try again", or a proxy with no process to send it
    // to): waited out however long, the changes kept for when it is back.
    bool unavailable = false;
};
struct Failed {
    std::string reason;
};
}  // namespace live_status
using LiveStatus = std::variant<live_status::Off, live_status::Connecting, live_status::Live,
                                live_status::Reconnecting, live_status::Failed>;

// Who this app is in a session.
struct LiveParticipant {
    std::string name;
    std::string color;
    std::string file_name;
    std::vector<std::pair<std::string, NodeId>> pages;
    std::string link;  // the invite link
    std::string url;
    std::string address;
    std::uint32_t client_id = 0;
    bool guest = false;
    bool network = false;
    bool view_only = false;
    // The fingerprint of the key this app proved to the host, and the name it asked for: its messages
    // carry both, never a suffix the host added to tell two people apart. Empty: known by name alone.
    std::string identity_key{};
    std::string asked_name{};
    // `name` is only what the hello asked for: the host hasn't said which it gave, so it may be
    // someone else's (a server never says, and its guests go by it).
    bool name_from_hello = false;
};

// Another participant.
struct LivePeer {
    std::uint32_t client_id = 0;
    std::string name;
    std::string color;
    friend bool operator==(const LivePeer&, const LivePeer&) = default;
};

enum class LiveSessionKind : std::uint8_t { live, onlineFile };

// The links and codes handed out while a file is shared.
struct SharedLinks {
    SharedLink edit;
    std::optional<SharedLink> view;
};

// How the file is shared with others, when it is.
struct LiveShare {
    std::string server;        // online: the address shared through, key query and all
    bool local = false;        // on the local network rather than through a server
    bool view_access = false;  // `code` is the view code
    std::optional<SharedLinks> links;  // once they were made
};

// The view last applied while following, to notice the user moving away from it.
struct FollowView {
    std::optional<NodeId> page;
    double x = 0;
    double y = 0;
    double zoom = 1;
};

struct LiveSession {
    // Out of line: the records of the network layer it holds are not named in this header.
    LiveSession();
    LiveSession(const LiveSession&) = delete;
    LiveSession(LiveSession&&) noexcept;
    LiveSession& operator=(const LiveSession&) = delete;
    LiveSession& operator=(LiveSession&&) noexcept;
    ~LiveSession();

    std::uint64_t id = 0;  // its key in the session map; 0 only for the idle record
    std::optional<std::uint64_t> origin_tab;  // the tab it was started from
    std::optional<std::uint64_t> tab;         // the shown tab: the one whose document it keeps in sync
    LiveStatus status = live_status::Off{};
    std::optional<LiveParticipant> participant;
    DeepShared<ClientReplica> replica;
    std::shared_ptr<const Document> synced_document;
    std::vector<LiveIncoming> incoming;  // received, not yet applied to the replica
    std::optional<PublishedFile> published;
    std::shared_ptr<const manage::HostInfo> server_info;
    std::optional<LiveShare> share;
    std::string own_chat;
    std::map<std::uint32_t, LivePeer> peers;
    std::map<std::uint32_t, std::shared_ptr<const PeerPresence>> presences;
    std::map<std::uint32_t, std::string> chats;
    // Peers the host hasn't heard from for a while: shown as not responding.
    std::set<std::uint32_t> quiet_peers;
    // Joined: the host hasn't been heard from for a while, so this session is shown as not responding.
    bool host_quiet = false;
    std::optional<std::uint32_t> follow;
    std::optional<FollowView> follow_view;
    std::optional<std::uint32_t> spotlight_from;
    bool spotlighting = false;
    bool signals = false;  // the host answered our "ready": chat and spotlight work
    std::string name_asked;  // the name last asked of the host on this connection
    // The names the host gave us earlier in this session: messages under them are still ours.
    std::vector<std::string> earlier_names;
    // Each peer's earlier names of the session: their messages under them are still theirs.
    std::map<std::uint32_t, std::vector<std::string>> peer_earlier_names;
    // Hosting: the user-name preference as sharing began, the name the host's messages from before carry.
    std::optional<std::string> host_user_name_before;
    std::optional<std::pair<double, double>> cursor;
    std::shared_ptr<const PeerPresence> sent_presence;
    LiveSessionKind kind = LiveSessionKind::live;
    bool view_only = false;
    bool publishing = false;  // an online file whose publishing has not finished
    std::string server;
    std::string file;
    std::optional<std::string> link_server;  // the published link's address
    bool use_link = false;
    std::uint32_t hold = 0;  // sending suspended while positive
    std::vector<std::string> undo_labels;
    std::vector<std::string> redo_labels;
    // Hosting: the session's identity as it started, and each member with the last of its batches
    // the tab holds (what a recovery copy needs to take the session up again).
    std::shared_ptr<const HostResume> hosted;
    std::map<std::uint32_t, std::uint64_t> member_batches;
    // Hosting: every name the hub gave in the session, with the member whose person holds it.
    std::map<std::string, std::uint32_t, std::less<>> member_names;
    // The persons of proved keys the session was taken up with; its hub's journal holds the later ones.
    std::map<std::string, std::uint32_t, std::less<>> member_keys;
    // Hosting: the session's first recovery copy isn't on the disk yet, so its link must not go out.
    bool link_unkept = false;
    // A guest whose session ended with changes the host never confirmed: they stay in the tab, and
    // the next join from it brings them into that session.
    DeepShared<ClientReplica> carried;
    std::string carried_link;
    // The host refused the member or ended its session: the same link can't bring the changes in.
    bool rejoin_refused = false;
};

struct LiveState {
    // Copies, moves and destruction live in the source file: inline, every file that holds one
    // compiled them again.
    LiveState() = default;
    LiveState(const LiveState&) = delete;
    LiveState(LiveState&&) noexcept;
    LiveState& operator=(const LiveState&) = delete;
    LiveState& operator=(LiveState&&) noexcept;
    ~LiveState();

    std::map<std::uint64_t, LiveSession> sessions;
    std::uint64_t last_session_id = 0;  // the id of the last session started
    LiveSession idle_session;  // used where no session is found; never shown in a tab
    DeepShared<NetworkLink> link;
    DeepShared<LiveDeferred> deferred;  // made on first use
    // Servers the last refresh of the online files couldn't ask: the reason, or none for a server too
    // old to be asked.
    std::map<std::string, std::optional<std::string>> online_problems;
    std::vector<DeepShared<LiveRecovery>> recoveries;  // in the order they were started
    // Tabs recovered from the copy of a hosted file: sharing them again takes that session up.
    std::map<std::uint64_t, std::shared_ptr<const HostResume>> host_resumes;
    // A headless host's journal beside its file: what its hub accepts is written there before it is
    // confirmed. The program has none: it keeps a journal per hosted tab instead, at the path
    // `host_journal_path` gives beside the tab's recovery copy, in `host_journals` while it hosts.
    DeepShared<HostJournal> host_journal;
    std::function<std::string(std::uint64_t tab)> host_journal_path;
    std::map<std::uint64_t, DeepShared<HostJournal>> host_journals;
    // Tabs a guest left, with the invite and the document as they were then: joining the same invite
    // again from an unchanged one fills it instead of opening one more tab.
    struct LeftCopy {
        std::string link;
        std::shared_ptr<const Document> document;
    };
    std::map<std::uint64_t, LeftCopy> left_copies;
    // Set by the collaboration layer; absent hooks do nothing.
    std::function<void(Engine&, std::uint64_t tab, const std::optional<std::string>& label)> send_local_changes;
    std::function<bool(Engine&, std::uint64_t tab, bool undo)> undo_redo;
    // A team library fetched in the background, for the library cache.
    std::function<void(Engine&, const net_event::TeamLibrary&)> team_library_answer;
};

// The open file's session for that tab (or for no tab): among the sessions started from it, one shown
// in a tab before one that isn't, then the higher id.
std::optional<std::uint64_t> live_session_of_tab(const LiveState& live, std::optional<std::uint64_t> tab);
// The first session in id order shown in the tab.
const LiveSession* live_session_shown_in(const LiveState& live, std::uint64_t tab);
// Reason why edits of that tab are refused right now, if any.
std::optional<std::string> live_edit_block_reason_for_tab(const LiveState& live, std::uint64_t tab);
// Connecting, live or reconnecting.
bool live_status_active(const LiveStatus& status);
// The tab is in a live session (not an online-file link): its changes go to the session.
bool live_tab_in_session(const LiveState& live, std::uint64_t tab);

// The address before its first "?", trimmed of white space: a server key never travels with it.
std::string live_server_without_query(std::string_view address);
// The form two addresses of one server share: no query, ASCII lower case, no trailing "/", and
// without the scheme's default port (":443" after "wss://", ":80" otherwise).
std::string live_server_normalise(std::string_view address);
bool live_same_server(std::string_view a, std::string_view b);

}  // namespace zelto
