#pragma once
// A guest's replica of a live session: the document as the server sequenced it, the document the
// user sees (the server's with every unconfirmed local batch on top), the queue of those batches,
// selective undo and redo, the other people and their presences, and notices for the user. Plain
// functions that return the messages to send; nothing here touches the network.
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "zelto/collab/apply.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/collab_error.hpp"
#include "zelto/collab/history.hpp"
#include "zelto/collab/messages.hpp"

namespace zelto {

struct PendingBatch {
    std::optional<std::uint64_t> step;
    std::vector<ChangeOp> changes;
    // What the Creates of `changes` read to, filled as the batch is applied again; emptied with a new `changes`.
    CreateRecords created;
    std::uint64_t batch_id = 0;
    std::uint64_t base_seq = 0;
    bool recheck = false;  // another client's batch came first: run the post-edit pass again on confirmation
    bool sent = false;
    BatchOrigin origin = BatchOrigin::edit;
};

struct NoticeRejected {
    std::string reason;
    std::uint64_t batch_id = 0;
    BatchOrigin origin = BatchOrigin::edit;
    friend bool operator==(const NoticeRejected&, const NoticeRejected&) = default;
};
struct NoticeRestarted {
    std::uint64_t count = 0;
    friend bool operator==(const NoticeRestarted&, const NoticeRestarted&) = default;
};
using ReplicaNotice = std::variant<NoticeRejected, NoticeRestarted>;

inline constexpr std::uint64_t kReplicaUndoLimit = 1000;
// Changes waiting in `pending` (while the server can't be reached they only grow): as many as the
// hub takes in one batch.
inline constexpr std::uint64_t kReplicaMaxPendingChanges = 500'000;
inline constexpr std::string_view kReplicaLostReason = "it no longer applied when the connection came back";

// A step of the document from before the session: its label and the document before it.
struct EarlierState {
    std::string label;
    std::shared_ptr<const Document> before;
};

// Steps from before the session, made into undo steps only once undo reaches them: making them
// diffs and encodes every layer they touch, which a publisher would otherwise wait for before the
// file shows live. Held with the store they lead to, oldest first, the step ids kept for them and
// what others touched since (conflicts of confirmed steps, so one summary stands for every batch).
struct EarlierSteps {
    CollabDoc base;
    std::vector<EarlierState> states;
    std::uint64_t first_id = 0;
    TouchSummary touched;
};

struct ClientReplica {
    CollabDoc server;
    CollabDoc local;
    std::deque<PendingBatch> pending;
    std::vector<HistoryStep> undo_steps;  // newest last
    std::vector<HistoryStep> redo_steps;
    std::vector<ReplicaNotice> notices;
    std::uint64_t session = 0;
    std::uint64_t seq = 0;
    std::uint64_t next_batch = 1;
    NodeId id_floor = 0;  // never lowered: no layer id is handed out twice in a session
    std::map<std::uint32_t, Peer> peers;
    std::map<std::uint32_t, PeerPresence> presences;
    std::uint64_t next_step = 1;
    std::uint64_t undo_limit = kReplicaUndoLimit;
    std::uint64_t max_pending_changes = kReplicaMaxPendingChanges;
    std::uint32_t client_id = 0;
    // The rejoin secret of the last welcome: a rejoin from this replica's point carries it.
    std::optional<std::string> secret{};
    bool joined = false;
    Access access = Access::edit;
    // Older than every step in `undo_steps`.
    std::optional<EarlierSteps> earlier{};
};

// (document to finish, document before the last batch, ids the last batch changed): the engine's
// post-edit pass, whose derived changes every client must see.
using PostEditFn = std::function<void(Document&, const Document&, const std::set<NodeId>&)>;

[[nodiscard]] std::string replica_notice_text(const ReplicaNotice& notice);

// The welcome that opens a session; it must carry a snapshot.
[[nodiscard]] std::expected<ClientReplica, CollabError> replica_from_welcome(const ServerMessage& message);
[[nodiscard]] std::expected<std::vector<ClientMessage>, CollabError> replica_handle_message(ClientReplica& replica,
                                                                                          ServerMessage message,
                                                                                          const PostEditFn& post_edit);
// The guest connection lost the server: nothing is sent until a new welcome arrives.
void replica_mark_disconnected(ClientReplica& replica);
// Protocol 2, no rejoin record, "0.5.1 signals hosting secrets".
[[nodiscard]] Hello guest_hello(std::string file, std::string token, std::string name, std::string color);

// ---- the steps the operations share
[[nodiscard]] std::vector<ClientMessage> replica_send_pending(ClientReplica& replica, const PostEditFn& post_edit);
void replica_rebuild_local(ClientReplica& replica);
// The head batch, removed, when it is sent and has `batch_id`; `word` is "confirmation" or "rejection".
[[nodiscard]] std::expected<PendingBatch, CollabError> replica_take_acknowledged(ClientReplica& replica,
                                                                                std::uint64_t batch_id,
                                                                                std::string_view word);
void replica_forget_rejected(ClientReplica& replica, const PendingBatch& batch, std::string_view reason);
[[nodiscard]] std::expected<void, CollabError> replica_accept_batch(ClientReplica& replica, const Accepted& accepted,
                                                                    const PostEditFn& post_edit);
// Appends an unsent batch under the next batch id, based on the replica's `seq`.
void replica_queue_batch(ClientReplica& replica, std::optional<std::uint64_t> step, std::vector<ChangeOp> changes,
                         BatchOrigin origin);
// After every change of `local`: its id space is the client's and its counter never goes below the floor.
void replica_restore_id_space(ClientReplica& replica);
// A plain copy of `store`'s document whose counter can't hand out an id given earlier in the session.
[[nodiscard]] Document replica_post_edit_copy(const ClientReplica& replica, const CollabDoc& store);
[[nodiscard]] HistoryStep* replica_find_step(ClientReplica& replica, std::uint64_t step);
// Refuses `more` changes that would take `pending` past its bound, saying how many wait.
[[nodiscard]] std::expected<void, CollabError> replica_check_pending_room(const ClientReplica& replica,
                                                                         std::uint64_t more);
void replica_drop_step(ClientReplica& replica, std::uint64_t step);

// ---- catching up after a reconnection
[[nodiscard]] std::expected<std::vector<ClientMessage>, CollabError> replica_rejoin(ClientReplica& replica,
                                                                                  Welcome welcome,
                                                                                  const PostEditFn& post_edit);
[[nodiscard]] std::expected<std::vector<ClientMessage>, CollabError> replica_restart(ClientReplica& replica,
                                                                                   Welcome welcome);
// Ordering keys belong to the session that gave them. Puts each layer `changes` create, move or
// reorder in `doc` right after the sibling it follows in `meant`, where the changes were made (first
// when none of those is in `doc`), under the same parent.
void replica_place_as_meant(Document& doc, const Document& meant, const std::vector<ChangeOp>& changes);

// ---- local edits, undo and redo
[[nodiscard]] std::expected<std::vector<ClientMessage>, CollabError> replica_record_edit(
    ClientReplica& replica, const Document& doc, std::optional<std::string> label);
[[nodiscard]] std::expected<std::vector<ClientMessage>, CollabError> replica_undo_redo(ClientReplica& replica,
                                                                                     bool redo,
                                                                                     const PostEditFn& post_edit);
// The document's steps from before the session (oldest first) become the oldest undo steps, confirmed
// (the server's copy holds them), against `local` as it is now; they are made when undo first needs them.
void replica_keep_earlier(ClientReplica& replica, std::vector<EarlierState> states);
// Makes the kept earlier steps now; the record goes either way (a step that can't be expressed
// against the file drops them all, as the error says).
[[nodiscard]] std::expected<void, CollabError> replica_make_earlier(ClientReplica& replica);
// The oldest steps past the undo limit go, earlier ones first.
void replica_trim_undo(ClientReplica& replica);

}  // namespace zelto
