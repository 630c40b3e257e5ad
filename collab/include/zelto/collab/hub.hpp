#pragma once
// The hub's state of one shared file: admission of clients, sequencing and refusal of change batches,
// a bounded history for catch-up, and relayed signals. Plain functions that return the messages to
// send, each with its recipients; nothing here touches the network.
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/collab_error.hpp"
#include "zelto/collab/entry_key.hpp"
#include "zelto/collab/messages.hpp"

namespace zelto {

inline constexpr std::uint32_t kHubProtocol = 2;

struct HubLimits {
    std::uint64_t max_changes_per_batch = 500'000;
    std::uint64_t max_layers = 5'000'000;
    std::uint64_t max_clients = 256;
    std::uint64_t max_name_chars = 64;
    std::uint64_t max_history_batches = 10'000;
    std::uint64_t max_history_changes = 1'000'000;
    // Bounded by default so that a long session can't hold the hub's memory.
    std::uint64_t max_history_size = 256ULL << 20;
    std::uint64_t max_value_size = 64ULL << 20;
};

struct ClientRecord {
    std::vector<std::uint64_t> refused;  // oldest first, at most kHubMaxRefused
    std::uint64_t last_batch = 0;
    // How many welcomes this hub gave the member (with a key, each secret names its own): a rejoin
    // showing an older one comes from a connection the member has replaced since.
    std::uint64_t joins = 0;
    // The nonce its latest welcome asked it to sign (used once), the fingerprint it proved, and the
    // name it asked for (its own, before any suffix the hub gave it; empty when it asked for none).
    std::string identity_nonce{};
    std::string key{};
    std::string asked_name{};
};
inline constexpr std::size_t kHubMaxRefused = 1024;
inline constexpr std::size_t kHubMaxClientRecords = 65'536;
inline constexpr std::size_t kHubMaxMemberNames = 16;

struct HubDoc {
    CollabDoc doc;
    std::string token;
    std::uint64_t session = 0;
    std::uint64_t seq = 0;
    HubLimits limits;
    std::map<std::uint32_t, Peer> joined;
    std::map<std::uint32_t, ClientRecord> clients;
    std::uint32_t next_client = 1;
    // The first id this hub gave. Lower id spaces were handed out before it started: layers a
    // returning guest made in its old space while the hub was away may be created by it now.
    std::uint32_t first_client = 1;
    std::deque<Accepted> history;
    std::uint64_t history_changes = 0;
    std::uint64_t history_size = 0;
    std::deque<std::uint64_t> history_sizes;  // each history batch's part of history_size
    std::set<std::uint32_t> view_only;
    std::set<std::uint32_t> signal_clients;
    std::optional<std::uint32_t> spotlight;
    std::set<NodeId> deleted_nodes;
    std::set<EntryKey, EntryKeyLess> deleted_entries;
    // The first client admitted: the host. Nobody can take its place by a rejoin.
    std::optional<std::uint32_t> host_client;
    // Comment threads as they were when a batch of this session deleted them: only their author
    // brings them back, and nobody else's message in them changes on the way.
    std::map<std::uint64_t, Comment> removed_threads;
    // The names this hub gave its members, each with its one member: a comment message under one of
    // them is that member's. Any other author's (an earlier session's, which nobody can prove now)
    // is the host's alone to change.
    // Each name belongs to a person: the member that first had it, whose other connections (a second
    // tab, proved by that member's secret) are listed in `persons`.
    std::map<std::string, std::uint32_t, std::less<>> names;
    std::map<std::uint32_t, std::uint32_t> persons;
    // The hub's own key (never sent): each member's rejoin secret is derived from it and the member's
    // id, so a hub taken up again from its key knows its members' secrets without keeping them. With a
    // key, a rejoin takes a member's place only with its secret; without one (a keeper that has none),
    // only where the caller vouches for it.
    std::string rejoin_key;
    // Whether welcomes ask members to prove their key (an identity nonce), and each proved key's person
    // by fingerprint: a member proving a known key is that person again.
    bool checks_identity = false;
    // Whether a new member whose hello says it holds the document at `seq` is welcomed without it. Only
    // where a sequence number names one version of the file for good (a server's stored file), never
    // where a session starts again at 0 from another document.
    bool answers_held = false;
    std::map<std::string, std::uint32_t, std::less<>> key_persons;
    // The snapshot changes of `doc` as it was at `snapshot_seq`, shared by the welcomes of that
    // version. Anything that changes `doc` clears it (an accepted batch does, and moves `seq` on).
    std::shared_ptr<const std::vector<ChangeOp>> snapshot;
    std::uint64_t snapshot_seq = 0;
};

struct Admitted {
    std::uint32_t client_id = 0;
    std::vector<OutgoingMessage> messages;
};
// A rejoin from a connection its member has replaced since, while the newer one holds the place:
// the newer keeps it. Closed as a lost connection, not refused: its sender may be a guest whose
// welcome never arrived, which comes back once the hub sees that connection end.
struct Superseded {
    std::string reason;
};
inline constexpr std::string_view kHubSupersededText = "a newer connection of yours holds your place in this file";
using Admission = std::variant<Admitted, Refused, Superseded>;

using RandomSource = std::function<std::uint64_t()>;

// The hub of `doc`, its session id drawn from `random`.
[[nodiscard]] HubDoc collab_hub_new(Document doc, HubLimits limits, const RandomSource& random);
// The same over a store whose position keys it keeps (a file read back from its snapshot): making
// them afresh for a large file was a good part of opening it.
[[nodiscard]] HubDoc collab_hub_new(CollabDoc store, HubLimits limits, const RandomSource& random);
// A fresh 64-bit id from the operating system's random source.
[[nodiscard]] std::uint64_t collab_hub_new_session_id();
// The secret of `client`'s welcome number `joins` in the hub's session (HMAC-SHA256 of its key, with
// the number in front); empty without a key. Number 0 is the form of secrets that named none.
[[nodiscard]] std::string collab_hub_member_secret(const HubDoc& hub, std::uint32_t client, std::uint64_t joins);
// The member whose person `client` is: itself unless it proved to be another member's other tab.
[[nodiscard]] std::uint32_t collab_hub_person(const HubDoc& hub, std::uint32_t client);
// The "Guest N" this hub gave `person` (of several, the lowest N): a member that asks for no name is
// given it again.
inline constexpr std::string_view kHubGuestName = "Guest ";
[[nodiscard]] std::optional<std::string> collab_hub_given_guest_name(const HubDoc& hub, std::uint32_t person);
// The welcome number a secret of `client` shows, or nothing when it isn't one of the hub's.
[[nodiscard]] std::optional<std::uint64_t> collab_hub_secret_joins(const HubDoc& hub, std::uint32_t client,
                                                                   std::string_view secret);

// A refusal changes nothing. A rejoin takes over a client's place (joined now or not) only with that
// client's secret when the hub has a key, else only when the caller vouches for the connection (same
// peer) to take a joined one; never the host's. With a key, a joined place is taken only with the
// secret of its latest welcome or a later one; an older one is Superseded. A rejoin that isn't taken
// joins as someone new. A name that a present member holds, that this hub gave someone else or that
// authors comments of the file is made distinct: "{name} (2)", "{name} (3)" and so on. A hello whose
// `member` proves (with a key) another member's secret is that member's person: the names and comments
// of one are the other's, and the suffix never tells them apart. A hello without a name is given the
// "Guest N" its person holds (collab_hub_given_guest_name), else the first one nobody holds.
[[nodiscard]] Admission collab_hub_admit(HubDoc& hub, const Hello& hello, Access access, bool vouched = false);
// A member gone: its person's given names go with it once none of its tabs is left, unless comments
// are written under them or under its key (collab_hub_drop_unused_names).
[[nodiscard]] std::vector<OutgoingMessage> collab_hub_leave(HubDoc& hub, std::uint32_t client_id);
// Drops the given names whose person is present on no tab and wrote no comment message under its key,
// and under which no message is written without a key: they can pass for nobody, and keeping every
// name ever given would make each new one's search cost them all.
void collab_hub_drop_unused_names(HubDoc& hub);
// A joined member's proof of its key over the nonce of its latest welcome (once; `file` is the file id
// its hello named). A key another person proved makes the member that person, named again as it asked
// to be, or, asking for no name, the "Guest N" that person was given (the "name" signal of a rename);
// an unknown key becomes its person's. A proof nobody asked
// for, one already used, one made for another host or connection, or a signature that doesn't hold
// is refused.
// The proof must name the hub's place: a host among `here.hosts` (a name there without a port stands
// for `here.port`, the port the connection came to) and, where `here.channel` is set, that value of the
// connection it came by (none set: the connection's far end isn't the member's, as behind a proxy the
// hub trusts, and only the host is checked). A proof made over the very TLS connection it came by (a
// channel value that isn't empty) needs no name of the host: no relay shares that channel.
// On a connection that came to a loopback address, "localhost" with that very port names the hub too; a
// loopback host with another port is another program's (a relay on the same machine).
// A hub that can't know every name it is dialled by (`strict` false: a server with neither names nor
// TLS) takes a proof for a place it can't confirm as no key at all: the member stays, known by name, and
// its key is nobody's person. A strict hub refuses it, but for a proof naming a loopback host that came
// from the loopback address (`from_loopback`): a forwarder on this machine passed it on, which may be
// the member's own, and the member is taken as one without a key all the same.
struct IdentityHere {
    std::vector<std::string> hosts;
    std::optional<std::string> channel;
    std::uint16_t port = 0;
    bool loopback = false;
    bool strict = true;
    bool from_loopback = false;
};
// The key fingerprint a proof over `nonce` (for `session`, `client` and `file`) shows, checked as
// collab_hub_identify checks it: none for a proof taken as no key (a place a hub that isn't strict can't
// confirm).
[[nodiscard]] std::expected<std::optional<std::string>, Refused> collab_identity_check(std::string_view nonce, std::uint64_t session,
                                                                                      std::uint32_t client, const Identify& proof,
                                                                                      std::string_view file,
                                                                                      const IdentityHere& here);
[[nodiscard]] std::expected<std::vector<OutgoingMessage>, Refused> collab_hub_identify(HubDoc& hub, std::uint32_t client,
                                                                                      const Identify& proof,
                                                                                      std::string_view file,
                                                                                      const IdentityHere& here);
// The key `fingerprint` is `client`'s, proved or (the host's own, which the hub holds in its process)
// known without a proof: as after a proof that holds.
[[nodiscard]] std::vector<OutgoingMessage> collab_hub_take_key(HubDoc& hub, std::uint32_t client,
                                                               const std::string& fingerprint);
// A member's new name (a clean one, see `collab_signal_sanitize`), made distinct as at admission: a
// "name" signal with the name given to every client that speaks signals, or with the name it keeps
// to the member alone. A member holds at most `kHubMaxMemberNames` names in a session.
[[nodiscard]] std::vector<OutgoingMessage> collab_hub_rename(HubDoc& hub, std::uint32_t client, std::string_view name);

// The changes that build the store document from an empty one: the pages with their subtrees,
// then every other layer without a parent (ascending id) with its subtree, then the entries.
[[nodiscard]] std::expected<std::vector<ChangeOp>, CollabError> collab_snapshot_changes(const CollabDoc& store);
// The hub document's snapshot changes, made once per version and shared by the welcomes that carry them.
[[nodiscard]] std::expected<std::shared_ptr<const std::vector<ChangeOp>>, CollabError> collab_hub_snapshot(HubDoc& hub);
// The store document a snapshot builds.
[[nodiscard]] std::expected<CollabDoc, CollabError> collab_doc_from_snapshot(const std::vector<ChangeOp>& changes);

// Unicode white space (the characters with the White_Space property).
[[nodiscard]] bool collab_is_unicode_space(char32_t c);
// Whether one of the white-space separated words of `version` is `word`.
[[nodiscard]] bool collab_hello_has_feature(std::string_view version, std::string_view word);
// The word "held:{seq}" of a hello's version text: the sequence number of the file's version the
// client holds (a publisher, the version its publish answer named). None when absent or not a number.
[[nodiscard]] std::optional<std::uint64_t> collab_hello_held(std::string_view version);
// That word for `seq`.
[[nodiscard]] std::string collab_held_word(std::uint64_t seq);

// A batch's size estimate (collab_batch_size) and its largest value's, counted in one pass.
struct CollabBatchSizes {
    std::uint64_t estimate = 0;
    std::uint64_t largest = 0;
};
[[nodiscard]] CollabBatchSizes collab_batch_sizes(const std::vector<ChangeOp>& changes);

// ---- messages of joined clients
// `sizes`: a ClientChanges batch's sizes when the caller counted them already.
[[nodiscard]] std::vector<OutgoingMessage> collab_hub_handle_message(HubDoc& hub, std::uint32_t client_id,
                                                                     ClientMessage message,
                                                                     std::optional<CollabBatchSizes> sizes = std::nullopt);
// Checks and applies a batch on a copy; the hub changes only on success. The batch's size
// estimate, counted with the size check unless `sizes` gives it.
[[nodiscard]] std::expected<std::uint64_t, CollabError> collab_hub_apply_batch(
    HubDoc& hub, std::uint32_t client_id, std::uint64_t base_seq, const std::vector<ChangeOp>& changes,
    std::optional<CollabBatchSizes> sizes = std::nullopt);
// The changes that bring every key the batch touched to the hub's value.
[[nodiscard]] std::expected<std::vector<ChangeOp>, CollabError> collab_hub_fixes(const HubDoc& hub,
                                                                                const std::vector<ChangeOp>& changes);
// `size`: the batch's collab_batch_size when known already.
void collab_hub_record_accepted(HubDoc& hub, Accepted accepted, std::optional<std::uint64_t> size = std::nullopt);
// Messages of comment threads are their authors' (the member the hub gave that name, else the
// host): a batch may not add, delete or rewrite another's message, nor delete or bring back
// another's thread. Reactions, resolving, reopening, moving and read marks are anyone's.
[[nodiscard]] std::expected<void, CollabError> collab_hub_check_threads(const HubDoc& hub, std::uint32_t sender,
                                                                       const Document& after,
                                                                       const std::vector<std::uint64_t>& threads);
// Remembers the threads the batch deleted and forgets those it brought back.
void collab_hub_keep_removed_threads(HubDoc& hub, const Document& after, const std::vector<std::uint64_t>& threads);
[[nodiscard]] std::string collab_hub_reject_reason(const CollabError& error);

// Size estimates, saturating.
[[nodiscard]] std::uint64_t collab_value_size(const Json& value);
[[nodiscard]] std::uint64_t collab_value_size(const CompactJson& value);
[[nodiscard]] std::uint64_t collab_change_size(const ChangeOp& change);
[[nodiscard]] std::uint64_t collab_batch_size(const std::vector<ChangeOp>& changes);

// None when the signal is dropped.
[[nodiscard]] std::optional<PeerSignal> collab_signal_sanitize(PeerSignal signal);
[[nodiscard]] std::vector<OutgoingMessage> collab_hub_relay_signal(const HubDoc& hub, std::uint32_t sender,
                                                                   const PeerSignal& signal);

}  // namespace zelto
