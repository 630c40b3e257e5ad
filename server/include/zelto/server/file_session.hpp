#pragma once
// One stored file while guests have it open: the hub's state of it, loaded from its snapshot and
// the log since, every accepted batch written to the store before anyone hears of it. Socket-free
// and single-threaded: the caller runs every call on the file's strand and sends what comes back.
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/hub/quiet_watch.hpp"
#include "zelto/collab_net/throttle.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/server/published_doc.hpp"
#include "zelto/server/server_error.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/store_failure.hpp"

namespace zelto::server {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct SessionSend {
    std::uint64_t conn = 0;
    SharedBytes frame;
};

struct SessionOutput {
    std::vector<SessionSend> sends;
    // Connections to close after their sends, with the close reason.
    std::vector<std::pair<std::uint64_t, std::string>> close;
    // Connections to close as lost (1012, no refusal): their guest tries again.
    std::vector<std::pair<std::uint64_t, std::string>> again;
    // Of `close`, the guests refused at joining and why: the server counts and logs each.
    std::vector<std::pair<std::uint64_t, RefusalKind>> refused;
    // What happened to the file's members that the server logs once it is stored (a join, a proved key).
    std::vector<std::string> said;
    // The store failed: every connection is closed (code 1011) and the state must be dropped, so
    // that nothing held in memory outlives what was stored.
    std::optional<std::string> broken;
};

// A guest's report of the file, for the store to keep within its bounds.
struct SessionReport {
    std::uint64_t conn = 0;
    StoredReport report;
};

// Messages handled, with what they stored: `out` may go out only once `commit` is stored; when it can't be,
// `FileSession::fail` closes everyone instead. `generation` names the session's state it came from.
// `reports` are kept apart (session_keep_report), each answered to its sender alone.
struct SessionStep {
    SessionOutput out;
    std::optional<StoreAppend> commit;
    std::uint64_t generation = 0;
    std::vector<SessionReport> reports;
};

// The report kept, or refused by the bound it met: the answer to its sender.
[[nodiscard]] SessionSend session_keep_report(ServerStore& store, const StoreBounds& bounds, const SessionReport& r,
                                             const StoreTeller& told = {});

using SessionClock = std::function<std::uint64_t()>;

inline constexpr std::string_view kStoreFailedClose = "the server couldn't store a change: join again";
inline constexpr std::string_view kRejoinedElsewhere = "you joined this file again on another connection";

// A document's name as the file's name on the server: without control characters, within its bound.
[[nodiscard]] std::string session_file_name(std::string_view document_name);

// The file's stored form of a snapshot and of one accepted batch.
[[nodiscard]] std::expected<StoreBytes, ServerError> session_encode_snapshot(const CollabDoc& doc);
[[nodiscard]] std::expected<std::vector<ChangeOp>, ServerError> session_decode_snapshot(const StoreBytes& bytes);
[[nodiscard]] std::expected<StoreBytes, ServerError> session_encode_batch(const Accepted& a);
[[nodiscard]] std::expected<Accepted, ServerError> session_decode_batch(const StoreBytes& bytes);

// What opening a stored file reads: its row, its snapshot (none when the publish's checked document
// stands for it), the log since, its clients' last batches and its members' names.
struct StoredSession {
    StoredFile info;
    std::optional<StoreBytes> snapshot;
    std::vector<StoredBatch> log;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> clients;
    std::vector<std::pair<std::string, std::uint32_t>> names;
    std::vector<std::pair<std::string, std::uint32_t>> keys;
};
// The reads alone, and the file marked opened at `now`: the server runs them off its network threads.
// `have_published`: the session was offered its publish's document (FileSession::offered_published).
[[nodiscard]] std::expected<StoredSession, ServerError> session_read_stored(ServerStore& store, const std::string& file,
                                                                            bool have_published, std::uint64_t now);

// What building a session's state takes of the session: its settings and the publish's document offered.
struct SessionOpening {
    std::optional<PublishedDoc> published;
    std::uint64_t max_guests = kMaxGuestsPerFile;
    bool identity = false;
    std::string rejoin_key;
};
// The stored file as the hub's state: its snapshot decoded and its log replayed.
struct SessionState {
    HubDoc hub;
    std::uint64_t snapshot_seq = 0;
    std::uint64_t bytes = 0;      // the stored file's: snapshot and log
    std::uint64_t log_bytes = 0;  // the log's bodies
    std::size_t log_batches = 0;
    // The welcome's snapshot written already, when it was made with the state (session_ready_welcome).
    std::optional<WireSnapshotForm> welcome_form;
};
// The costly part of opening, touching neither store nor session: the server builds it on the store's
// threads, so a large file's open holds up no network thread.
[[nodiscard]] std::expected<SessionState, ServerError> session_build_state(StoredSession stored, SessionOpening opening);
// The snapshot a newcomer's welcome carries, made and written with the state, off the file's strand: a
// large file's first welcome then only copies it. A failure leaves it to the join, which is refused there.
void session_ready_welcome(SessionState& state);
// A copy of an open file's document, to take its snapshot from off the strand, and the version it is of.
struct SessionWelcomeWork {
    CollabDoc doc;
    std::uint64_t seq = 0;
};
// The welcome's snapshot of `work`, written; none when it can't be (the join makes it, and is refused).
[[nodiscard]] std::optional<WireSnapshotForm> session_make_welcome(const SessionWelcomeWork& work);

// How many log bytes past `every` a file's first fold after opening waits: files published or opened
// together would otherwise fold in the same round, and the writer would store all their snapshots at once.
std::uint64_t session_fold_offset(std::string_view file, std::uint64_t every);

class FileSession {
public:
    // The log is folded into a new snapshot once its bytes (each batch kFoldBatchWeight more) reach
    // 1/kFoldLogShare of the snapshot's, or
    // `fold_floor` for a small file (the first fold after opening a file's own share of half of that
    // later, session_fold_offset): a fold encodes the whole document, so it comes as often per byte
    // edited in a large file as in a small one. A batch that would take the file past `max_bytes` (its
    // snapshot and log, as stored) is refused.
    FileSession(ServerStore& store, std::string file, SessionClock clock, std::uint64_t fold_floor = kFoldLogFloorBytes,
                std::uint64_t max_bytes = kDefaultMaxFileMb << 20);

    // Before `load`: members' rejoin secrets derive from `key` (session_rejoin_key), and a rejoin takes
    // a place only with its secret. Without a key a rejoin takes only a departed member's place.
    void use_rejoin_key(std::string key) { rejoin_key_ = std::move(key); }
    // Before `load`: members are asked to prove their install's key (see collab_hub_identify), a proof
    // naming one of `hosts` or the address its connection came to, or made over that connection's own
    // TLS when `secure`, else refused. Neither given, the server can't know every name it is dialled by:
    // a proof for a place it can't confirm is taken as no key, and its member known by name.
    void check_identity(std::vector<std::string> hosts, bool secure) {
        identity_hosts_ = std::move(hosts);
        identity_ = true;
        identity_strict_ = secure || !identity_hosts_.empty();
    }
    // The key fingerprint the proof of a welcome held back (collab_held_back_welcome, over `nonce`) shows,
    // checked as a member's proof is, when a member of the file proved it before; else why not.
    [[nodiscard]] std::expected<std::string, std::string> known_member(const Identify& proof, std::string_view nonce,
                                                                       IdentityHere here) const;
    // Before `load`: the people the session takes at most (kMaxGuestsPerFile unless set).
    void limit_guests(std::uint64_t n) { max_guests_ = n; }
    // The reports it keeps, of this file and in all.
    void use_bounds(const StoreBounds& bounds) { bounds_ = bounds; }
    // Before `load`: the file as its publish just checked it (read from the very bytes stored as its
    // snapshot), taken by `load` instead of reading the snapshot again while the stored file is still
    // as published (no batch stored since, by any process).
    void offer_published(PublishedDoc doc) { published_ = std::move(doc); }
    bool offered_published() const { return published_.has_value(); }
    // The stored file as the hub's state; the failure's text is a sentence for the guest.
    [[nodiscard]] std::expected<void, ServerError> load();
    // The same from what session_read_stored read, touching no store.
    [[nodiscard]] std::expected<void, ServerError> load_from(StoredSession stored);
    // Before the state is built elsewhere: what building it takes, the offered document handed over.
    SessionOpening opening();
    // The state session_build_state made, for the session's own.
    void take_state(SessionState state);
    bool loaded() const { return hub_.has_value(); }
    // A large file's newcomer would have its snapshot taken and written on the strand: it is made apart from
    // a copy (welcome_work), and taken back (take_welcome) while the file is still of that version.
    bool welcome_due() const;
    SessionWelcomeWork welcome_work() const;
    void take_welcome(std::uint64_t seq, WireSnapshotForm form);

    // A guest joining by `link`: the member's number and name go in `commit`, the welcome in `out` after
    // it, so that joins share the group commit as batches do. `ip`: the address the connection came from,
    // kept with the reports it sends. `here`: the address it came to and its channel value, which its
    // identity proof must name (with those of check_identity).
    SessionStep admit(std::uint64_t conn, const Hello& hello, Access access, const std::string& link,
                      const std::string& ip = {}, NetInstant now = NetClock::now(),
                      IdentityHere here = {{}, std::string()});
    // No join waits for its commit any more: the snapshot their welcomes shared is let go, so an open
    // file holds no second copy of its document between bursts of joins.
    void joins_settled();
    // Messages handled in order: the caller stores `commit` (with other files' in one group commit) and
    // sends `out` after it, in the order of the steps. Later steps build on this one's state at once.
    SessionStep handle(std::vector<std::pair<std::uint64_t, ClientMessage>> ms, NetInstant now = NetClock::now());
    // Each member's presence goes out at most once per kPresenceThrottleInterval, the newest held in
    // between, and a member unheard for kHubQuietAfter is told to the others as quiet: when the next
    // of either is due, and the step that sends those due.
    std::optional<NetInstant> presence_deadline(NetInstant now) const;
    SessionStep take_due_presence(NetInstant now);
    // The store failed under a step of this generation: everyone is closed, the state dropped.
    SessionOutput fail(std::string text);
    // Everyone closed to join again (1012, `reason`) and the state dropped, nothing more accepted: the
    // file's lease may be another process's now.
    SessionOutput drop(const std::string& reason);
    // Changes with every load and failure, so that steps of a dropped state are known and dropped too.
    std::uint64_t generation() const { return generation_; }
    // The caller marks the stored file opened once the last member is gone (ServerStore::set_opened),
    // so the idle sweep counts from then.
    SessionOutput leave(std::uint64_t conn);
    // Everyone told `reason` with the close; the state stays as stored.
    SessionOutput close_all(const std::string& reason);
    // Those who came by `link`, closed with `reason`.
    SessionOutput close_link(const std::string& link, const std::string& reason);

    std::size_t members() const { return clients_.size(); }
    const HubDoc* hub() const { return hub_ ? &*hub_ : nullptr; }
    const std::string& file() const { return file_; }

private:
    // The state dropped, with the steps still on their way from it.
    void forget();
    void route(std::vector<OutgoingMessage> out, SessionOutput& to);
    // Heard from `client`: the others told it is back when it had gone quiet.
    void heard(std::uint32_t client, NetInstant now, SessionOutput& to);
    void tell_quiet(std::uint32_t client, bool quiet, SessionOutput& to);
    void route_one(OutgoingMessage o, SessionOutput& to);
    bool snapshot_form_for(const ServerMessage& m);
    void route_frame(Recipients recipients, std::uint32_t client_id, SharedBytes frame, SessionOutput& to);
    void maybe_fold(StoreAppend& part);
    void fold_into(StoreAppend& part, StoreBytes snapshot);
    // A member's proof of its key: refused, its connection is closed; taken, its key's person and the
    // names that are now that person's are kept with the file.
    void identify(std::uint64_t conn, std::uint32_t client, const Identify& proof, StoreAppend& part, SessionOutput& to);
    std::uint64_t fold_threshold() const;
    // The change is refused when it would take the file past its comments' bound.
    std::optional<OutgoingMessage> refuse_comments(std::uint32_t client, const ClientChanges& changes);
    // The change is refused when it would take the file past its limit.
    std::optional<OutgoingMessage> refuse_growth(std::uint32_t client, const ClientChanges& changes, std::uint64_t adds,
                                                 StoreAppend& part);

    ServerStore& store_;
    std::optional<PublishedDoc> published_;
    std::string file_;
    std::string rejoin_key_;
    std::vector<std::string> identity_hosts_;
    bool identity_ = false;
    bool identity_strict_ = true;
    SessionClock clock_;
    std::optional<HubDoc> hub_;
    // The shared snapshot's written form, while joins of its version come.
    std::optional<WireSnapshotForm> welcome_form_;
    std::uint64_t fold_floor_;
    std::uint64_t snapshot_seq_ = 0;
    std::uint64_t snapshot_bytes_ = 0;  // the stored snapshot's size
    std::uint64_t log_bytes_ = 0;       // the log's since it, each batch weighed kFoldBatchWeight more
    std::uint64_t fold_after_ = 0;      // the log's size that folds it
    std::uint64_t generation_ = 0;
    std::uint64_t max_bytes_;
    std::uint64_t max_guests_ = kMaxGuestsPerFile;
    StoreBounds bounds_;
    std::uint64_t bytes_ = 0;           // the stored file's size: snapshot and log
    bool bytes_measured_ = false;       // bytes_ is the snapshot of the state as it stands
    ThrottleMap<PeerPresence> presence_;
    QuietWatch quiet_;
    std::map<std::uint64_t, std::uint32_t> clients_;  // connection, client
    std::map<std::uint32_t, std::uint64_t> conns_;    // client, connection
    struct Via {
        std::string link;
        std::string ip;
        IdentityHere here;
    };
    std::map<std::uint64_t, Via> links_;  // connection, the link and address it came by
};

}  // namespace zelto::server
