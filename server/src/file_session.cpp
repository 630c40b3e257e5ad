/*
 * Runs the live session of one stored file: it rebuilds the shared document from the store, admits
 * guests, takes their messages and says what must be sent, closed and stored. Loading goes in
 * three steps, session_read_stored, session_build_state and take_state, and only the last touches
 * the session. After that admit and handle change the hub at once and return a SessionStep, whose
 * commit is for the caller to write to the store. Who is connected lives in clients_, conns_ and
 * links_, which must change together. Folding replaces the growing log of batches by one snapshot,
 * and fail or drop empties the session until it is loaded again.
 */
#include "zelto/server/file_session.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <utility>

#include "zelto/base/overload.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/apply.hpp"
#include "zelto/collab_net/hub/hub_core.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/server/saved_publish.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/store_committer.hpp"

namespace zelto::server {

namespace {

StoreBytes session_bytes(WireBytes w) { return StoreBytes(std::make_move_iterator(w.begin()), std::make_move_iterator(w.end())); }

// Failures of this kind concern bytes that can't be turned into a document or back; the store's
// own failures keep their kind through session_store_error.
std::unexpected<ServerError> session_form_error(std::string text) {
    return std::unexpected(ServerError{ServerErrorKind::stored_form, std::move(text)});
}

// The store's failure, of the kind the store gave it (`unavailable` while it can't be reached).
std::unexpected<ServerError> session_store_error(const ServerStore&, ServerError e) { return std::unexpected(std::move(e)); }

}  // namespace

std::string session_full_reason(std::uint64_t max_guests) {
    return fmt::format("this file's live session is full: it takes at most {} {}", max_guests,
                       max_guests == 1 ? "person" : "people");
}

// Inverse of session_decode_snapshot. Both steps can fail, making the changes from the document
// and writing them as a message, and either failure comes back as stored_form with the codec's
// text.
std::expected<StoreBytes, ServerError> session_encode_snapshot(const CollabDoc& doc) {
    auto changes = collab_snapshot_changes(doc);
    if (!changes) return session_form_error(collab_error_text(changes.error()));
    // The snapshot is kept as the publish request that would make it.
    auto bytes = wire_encode_client_msg(AdminCall{manage::admin::Publish{"", std::move(*changes)}});
    if (!bytes) return session_form_error(collab_error_text(bytes.error()));
    return session_bytes(std::move(*bytes));
}

// Unwraps the message in two steps, the admin call and then the publish within it. Bytes that
// decode well but hold another message are refused too, so a caller never gets an empty list in
// place of an error.
std::expected<std::vector<ChangeOp>, ServerError> session_decode_snapshot(const StoreBytes& bytes) {
    auto m = wire_decode(bytes, bytes.size());
    if (!m) return session_form_error(fmt::format("the stored file can't be read: {}", collab_error_text(m.error())));
    auto* call = std::get_if<AdminCall>(&*m);
    auto* publish = call ? std::get_if<manage::admin::Publish>(&call->request) : nullptr;
    if (!publish) return session_form_error("the stored file can't be read");
    return std::move(publish->changes);
}

// Writes the batch as the ServerChanges message that guests receive, which lets handle use the
// same bytes for the log and for the wire.
std::expected<StoreBytes, ServerError> session_encode_batch(const Accepted& a) {
    auto bytes = wire_encode_server_msg(ServerChanges{a});
    if (!bytes) return session_form_error(collab_error_text(bytes.error()));
    return session_bytes(std::move(*bytes));
}

std::expected<Accepted, ServerError> session_decode_batch(const StoreBytes& bytes) {
    auto m = wire_decode_server_msg(bytes, bytes.size());
    if (!m) return session_form_error(fmt::format("a stored change can't be read: {}", collab_error_text(m.error())));
    auto* changes = std::get_if<ServerChanges>(&*m);
    if (!changes) return session_form_error("a stored change can't be read");
    return std::move(changes->accepted);
}

// Trimming comes after the cut, so a space left at the end by the shortening goes too. The result
// can be empty, for a name of nothing but white space; handle then leaves the stored name alone.
std::string session_file_name(std::string_view document_name) {
    // Four bytes at most a character: never past the name's bound.
    const std::string plain = utf8_strip_controls(document_name, kMaxNameBytes / 4);
    return std::string(utf8_trim_white_space(plain));
}

// A shift below half of `every`, fixed by the file's name, so files loaded together don't all
// reach their fold at the same log size. With every = 1000 it lies in 0 to 499. Under 2 the half
// would be 0 and the remainder a division by zero, hence the early 0.
std::uint64_t session_fold_offset(std::string_view file, std::uint64_t every) {
    return every < 2 ? 0 : std::hash<std::string_view>{}(file) % (every / 2);
}

// A floor of 0 is raised to 1, so the fold threshold is at least 1 and an empty log stays below
// it.
FileSession::FileSession(ServerStore& store, std::string file, SessionClock clock, std::uint64_t fold_floor,
                         std::uint64_t max_bytes)
    : store_(store), file_(std::move(file)), clock_(std::move(clock)), fold_floor_(std::max<std::uint64_t>(1, fold_floor)),
      max_bytes_(max_bytes) {}

// The log a file may gather before it is folded: a share of its last snapshot, but not less than
// the floor. A large file is thus not rewritten whole for every small run of edits. Read it after
// snapshot_bytes_ is up to date.
std::uint64_t FileSession::fold_threshold() const { return std::max(fold_floor_, snapshot_bytes_ / kFoldLogShare); }

// Gathers from the store what session_build_state needs, without touching a session. The file's
// row is read first, as its snapshot_seq decides where the log begins. The first failure ends the
// read, and no part of the result is returned.
std::expected<StoredSession, ServerError> session_read_stored(ServerStore& store, const std::string& file,
                                                             bool have_published, std::uint64_t now) {
    StoredSession out;
    auto info = store.file(file);
    if (!info) return session_store_error(store, info.error());
    if (!*info) return std::unexpected(ServerError{ServerErrorKind::missing, "the file is gone from the server"});
    out.info = std::move(**info);
    // A file still as published is taken from its publish's own check, not read again.
    if (!have_published || out.info.seq != 0 || out.info.snapshot_seq != 0) {
        auto snap = store.snapshot(file);
        if (!snap) return session_store_error(store, snap.error());
        out.snapshot = std::move(*snap);
    }
    // Only batches past the snapshot: those up to snapshot_seq are already in it and would be
    // applied twice.
    auto log = store.batches_after(file, out.info.snapshot_seq);
    if (!log) return session_store_error(store, log.error());
    out.log = std::move(*log);
    auto clients = store.client_batches(file);
    if (!clients) return session_store_error(store, clients.error());
    out.clients = std::move(*clients);
    auto names = store.names(file);
    if (!names) return session_store_error(store, names.error());
    out.names = std::move(*names);
    auto keys = store.member_keys(file);
    if (!keys) return session_store_error(store, keys.error());
    out.keys = std::move(*keys);
    // Last, so a file whose reading failed isn't marked as opened. A failure to mark it still
    // fails the read.
    if (auto ok = store.set_opened(file, now); !ok) return session_store_error(store, ok.error());
    return out;
}

// The whole load in one call. published_ is only asked about here; load_from takes it through
// opening(), so a failed read of the store leaves it in place for the next try.
std::expected<void, ServerError> FileSession::load() {
    auto stored = session_read_stored(store_, file_, published_.has_value(), clock_());
    if (!stored) return std::unexpected(stored.error());
    return load_from(std::move(*stored));
}

// Hands over what building the state needs from the session. The published document is moved out
// and published_ left empty, so it serves one opening only; the limits and identity settings are
// copied and stay.
SessionOpening FileSession::opening() {
    SessionOpening o;
    o.published = std::exchange(published_, std::nullopt);
    o.max_guests = max_guests_;
    o.identity = identity_;
    o.rejoin_key = rejoin_key_;
    return o;
}

// Builds a hub from what was read, in a fixed order: the base document, the log on top, then
// clients, names and keys, and last the id counters. It works on its arguments alone, so a failure
// leaves the session's present state untouched.
std::expected<SessionState, ServerError> session_build_state(StoredSession stored, SessionOpening opening) {
    const StoredFile& info = stored.info;
    std::optional<PublishedDoc> published = std::move(opening.published);
    // A snapshot was read from the store only if the file has moved on from its publish or none
    // was at hand, so the stored one wins.
    if (stored.snapshot) published.reset();
    // Starts as an error, which stands if there is neither a published document nor a snapshot.
    std::expected<CollabDoc, ServerError> doc = session_form_error("the stored file can't be read");
    if (published) {
        // A making that failed fails this open; the next reads the stored snapshot.
        auto made = published->take();
        if (made)
            doc = std::move(*made);
        else
            doc = session_form_error(fmt::format("the published file's positions couldn't be made: {}", made.error()));
    } else if (stored.snapshot && stored_is_saved(*stored.snapshot)) {
        // Read whole once at its publish: here only what the reader itself holds back.
        auto read = saved_publish_read(stored_saved_bytes(*stored.snapshot), kOpenReadBudget);
        if (!read) return session_form_error(fmt::format("the stored file can't be read: {}", read.error()));
        doc = std::move(*read);
    } else if (stored.snapshot) {
        auto changes = session_decode_snapshot(*stored.snapshot);
        if (!changes) return std::unexpected(changes.error());
        auto read = collab_doc_from_snapshot(*changes);
        if (!read) return session_form_error(collab_error_text(read.error()));
        doc = std::move(*read);
    }
    if (!doc) return std::unexpected(doc.error());
    HubLimits limits;
    limits.max_clients = opening.max_guests;
    HubDoc hub = collab_hub_new(std::move(*doc), limits, [s = info.session] { return s; });
    // The hub counts on from the snapshot, and each logged batch then sets its own number: a
    // snapshot at 40 with batches 41 and 42 ends at 42.
    hub.seq = info.snapshot_seq;
    std::uint64_t logged = 0;
    for (const StoredBatch& b : stored.log) {
        logged += b.body.size();
        auto a = session_decode_batch(b.body);
        if (!a) return std::unexpected(a.error());
        // One batch that doesn't apply fails the whole open, since the later ones were made on top
        // of it.
        if (auto ok = collab_apply_changes(hub.doc, a->changes, false); !ok)
            return session_form_error(fmt::format("a stored change doesn't apply: {}", collab_error_text(ok.error())));
        // The number is read before the batch is moved into the hub's record on the next line.
        hub.seq = a->seq;
        collab_hub_record_accepted(hub, std::move(*a));
    }
    // Client ids and their last batches carry over, so a returning guest resumes where it stood and
    // nobody is handed an id space that was used before.
    for (const auto& [client, last] : stored.clients) hub.clients[client].last_batch = last;
    // Names given in earlier sessions stay their members' where comments are written under them: those
    // stay their own to change. Nobody is present yet, so the rest pass for nobody.
    for (auto& [name, client] : stored.names) hub.names.emplace(std::move(name), client);
    // A key proved before is its person again when proved anew, whatever client id it comes back with.
    for (auto& [key, client] : stored.keys) hub.key_persons.insert_or_assign(std::move(key), client);
    hub.checks_identity = opening.identity;
    // After the log and the names are in, so it judges by the comments as they stand now.
    collab_hub_drop_unused_names(hub);
    // The larger of the two counters, so the ids handed out next are past both what the hub
    // counted and what the store kept.
    hub.next_client = std::max(hub.next_client, info.next_client);
    // Must follow the line above: it marks where this session's new client ids begin.
    hub.first_client = hub.next_client;
    // The upper 32 bits of an id hold a client's number, so the document's own next id starts no
    // lower than the first unused client's space: for next_client 5 at least 5 * 2^32 =
    // 21474836480. The widening comes before the shift, as a 32-bit value can't be shifted by 32.
    hub.doc.doc.next_id = std::max(hub.doc.doc.next_id, std::uint64_t{hub.next_client} << 32);
    // The first guest is no host: the file belongs to the server.
    hub.host_client = 0;
    hub.rejoin_key = std::move(opening.rejoin_key);
    // A stored file's sequence numbers only grow, each naming one version: its publisher, holding the
    // version its publish made, is welcomed without it.
    hub.answers_held = true;
    return SessionState{.hub = std::move(hub),
                        .snapshot_seq = info.snapshot_seq,
                        .bytes = info.bytes,
                        .log_bytes = logged,
                        .log_batches = stored.log.size(),
                        .welcome_form = std::nullopt};
}

// Writes the welcome's snapshot ahead of the first guest. A failure isn't reported: welcome_form
// stays empty and snapshot_form_for writes the form when a welcome needs it.
void session_ready_welcome(SessionState& state) {
    auto snapshot = collab_hub_snapshot(state.hub);
    if (!snapshot) return;
    if (auto form = wire_snapshot_form(std::move(*snapshot))) state.welcome_form = std::move(*form);
}

// Makes the same form from a SessionWelcomeWork alone, without a session at hand. The result goes
// back through take_welcome together with the work's seq; none means it couldn't be made, and the
// welcome is then written on demand.
std::optional<WireSnapshotForm> session_make_welcome(const SessionWelcomeWork& work) {
    auto changes = collab_snapshot_changes(work.doc);
    if (!changes) return std::nullopt;
    auto form = wire_snapshot_form(std::make_shared<const std::vector<ChangeOp>>(std::move(*changes)));
    if (!form) return std::nullopt;
    return std::move(*form);
}

// True for a document of at least kWelcomeApartLayers nodes when the hub has no snapshot of its
// current version. One made for an earlier seq doesn't count.
bool FileSession::welcome_due() const {
    return hub_ && hub_->doc.doc.nodes.size() >= kWelcomeApartLayers && !(hub_->snapshot && hub_->snapshot_seq == hub_->seq);
}

// Needs an open hub, which a true welcome_due() has just shown.
SessionWelcomeWork FileSession::welcome_work() const { return {hub_->doc, hub_->seq}; }

// Takes a form only if the document hasn't moved since: one made at seq 40 is dropped once batch
// 41 is in, as its guests would miss that batch.
void FileSession::take_welcome(std::uint64_t seq, WireSnapshotForm form) {
    if (!hub_ || hub_->seq != seq) return;
    // The hub gets the very snapshot the form was written from. snapshot_form_for compares the
    // two, and a different object would have the form written again.
    hub_->snapshot = form.changes;
    hub_->snapshot_seq = seq;
    welcome_form_ = std::move(form);
}

// Replaces the session's hub and every count that depends on it. The order matters in the first
// lines: the threshold is worked out from snapshot_bytes_.
void FileSession::take_state(SessionState state) {
    snapshot_seq_ = state.snapshot_seq;
    // What isn't log is snapshot: 900 bytes in all with 300 of log leave 600. The check keeps the
    // unsigned difference from wrapping when the log is counted as larger than the whole.
    snapshot_bytes_ = state.bytes > state.log_bytes ? state.bytes - state.log_bytes : 0;
    // Each batch weighs kFoldBatchWeight more than its bytes, here as in handle, so a long run of
    // tiny batches leads to a fold too.
    log_bytes_ = state.log_bytes + state.log_batches * kFoldBatchWeight;
    const std::uint64_t threshold = fold_threshold();
    // With a threshold of 1000 the first fold after loading comes somewhere from 1000 to 1499;
    // later ones use the plain threshold.
    fold_after_ = threshold + session_fold_offset(file_, threshold);
    bytes_ = state.bytes;
    // True while bytes_ is the size of a snapshot alone. With a log on top, refuse_growth may
    // still win room by folding.
    bytes_measured_ = state.log_batches == 0;
    presence_.clear();
    quiet_.clear();
    hub_ = std::move(state.hub);
    welcome_form_ = std::move(state.welcome_form);
    // Steps carry this number, so those made from the hub before can be told from those of the new
    // one.
    generation_ = committer_next_generation();
}

// On failure the hub stays as it was, but the published document is already used up by opening().
std::expected<void, ServerError> FileSession::load_from(StoredSession stored) {
    auto state = session_build_state(std::move(stored), opening());
    if (!state) return std::unexpected(state.error());
    take_state(std::move(*state));
    return {};
}

// Lets go of the snapshot and its written form, which are held only to be shared between welcomes.
// A later welcome costs a new one, and welcome_due can be true again.
void FileSession::joins_settled() {
    if (hub_) hub_->snapshot.reset();
    welcome_form_.reset();
}

// Lets a connection in, or says why not. The hub decides; this method keeps the connection tables,
// gathers what must be stored and routes the welcome. Without a hub the step comes back empty, and
// a refusal or a superseded hello leaves the tables untouched.
SessionStep FileSession::admit(std::uint64_t conn, const Hello& hello, Access access, const std::string& link,
                               const std::string& ip, NetInstant now, IdentityHere here) {
    SessionStep step;
    step.generation = generation_;
    SessionOutput& out = step.out;
    if (!hub_) return step;
    Hello h = hello;
    // The guest's own token isn't looked at here: the access it gets is the caller's `access`, and
    // the hub is shown the token it expects.
    h.token = hub_->token;
    h.name = hub_clean_name(h.name);
    // Taken before the hub admits, to see below whether a new client id was handed out; a
    // returning guest keeps its id and the counter needs no storing.
    const std::uint32_t before = hub_->next_client;
    Admission a = collab_hub_admit(*hub_, h, access, false);
    if (auto* newer = std::get_if<Superseded>(&a)) {
        out.again.emplace_back(conn, std::move(newer->reason));
        return step;
    }
    if (auto* refused = std::get_if<Refused>(&a)) {
        // A full session says how many it takes, so the one turned away knows it is the limit.
        if (refused->kind == RefusalKind::full) refused->reason = session_full_reason(max_guests_);
        auto frame = wire_encode_server_msg(*refused);
        if (frame) out.sends.push_back({conn, std::make_shared<const std::vector<std::uint8_t>>(std::move(*frame))});
        out.close.emplace_back(conn, refused->reason);
        out.refused.emplace_back(conn, refused->kind);
        return step;
    }
    auto& admitted = std::get<Admitted>(a);
    // A member back with its secret before its old connection ended takes its place from it: the old
    // one is closed and forgotten, so its late leave can't end the place the new one holds.
    if (const auto older = conns_.find(admitted.client_id); older != conns_.end() && older->second != conn) {
        out.close.emplace_back(older->second, std::string(kRejoinedElsewhere));
        // These erasures come before conns_ is written for the new connection, because `older`
        // points at the entry that will then change.
        clients_.erase(older->second);
        links_.erase(older->second);
    }
    clients_[conn] = admitted.client_id;
    conns_[admitted.client_id] = conn;
    // `here` is this call's own copy, so the session's hosts are added for this connection only.
    for (const std::string& name : identity_hosts_) here.hosts.push_back(name);
    here.strict = identity_strict_;
    links_[conn] = Via{link, ip, std::move(here)};
    // Kept before the welcome goes out (the welcome waits for the commit); a failure closes the newcomer
    // with everyone else.
    StoreAppend part{file_, {}, clock_(), {}, 0, {}, {}, {}, {}};
    if (hub_->next_client != before) part.next_client = hub_->next_client;
    const auto peer = hub_->joined.find(admitted.client_id);
    if (peer != hub_->joined.end()) {
        part.names.emplace_back(peer->second.name, collab_hub_person(*hub_, admitted.client_id));
        // Under the name it was given, which the one it asked for may not be (none, taken, or another).
        out.said.push_back(fmt::format("{} joined by {} link {} from {}", peer->second.name,
                                       access == Access::view ? "view" : "edit", link, ip));
    }
    if (store_part_writes(part)) step.commit = std::move(part);
    route(std::move(admitted.messages), out);
    // The name it was given may not be the one it asked for (taken, or kept from an earlier session):
    // told, it writes under that one, as the server knows it.
    if (peer != hub_->joined.end()) route_one({Recipients::client, admitted.client_id, PeerJoined{peer->second}}, out);
    // Its time starts now; who is quiet it learns as the others did.
    heard(admitted.client_id, now, out);
    if (hub_->signal_clients.contains(admitted.client_id))
        for (const std::uint32_t q : quiet_.quiet())
            route_one({Recipients::client, admitted.client_id, ServerSignal{q, PeerSignal{"quiet", "on"}}}, out);
    return step;
}

// Keeps one report if both bounds allow it, the file's being tested first, and writes the answer
// for its sender. With a bound of 10 per file the tenth is kept and the eleventh refused. No error
// in the answer means it was kept; a null frame means that the answer couldn't be written.
SessionSend session_keep_report(ServerStore& store, const StoreBounds& bounds, const SessionReport& r, const StoreTeller& told) {
    std::optional<std::string> error;
    if (auto kept = store.counts(r.report.file); !kept)
        error = store_told(told, kept.error());
    else if (kept->file_reports >= bounds.reports_per_file)
        error = fmt::format(fmt::runtime(kTooManyFileReports), bounds.reports_per_file);
    else if (kept->reports >= bounds.reports)
        error = fmt::format(fmt::runtime(kTooManyReports), bounds.reports);
    else if (auto ok = store.add_report(r.report); !ok)
        error = store_told(told, ok.error());
    auto frame = wire_encode_server_msg(Reported{std::move(error)});
    return {r.conn, frame ? std::make_shared<const std::vector<std::uint8_t>>(std::move(*frame)) : nullptr};
}

// Takes a run of messages in order and gathers what they change into one commit. Reports go into
// the step for session_keep_report, as this method doesn't use the store. Messages of unknown
// connections are passed over, also those following a failed proof in the same run, since identify
// has removed their sender by then.
SessionStep FileSession::handle(std::vector<std::pair<std::uint64_t, ClientMessage>> ms, NetInstant now) {
    SessionStep step;
    step.generation = generation_;
    StoreAppend part{file_, {}, clock_(), {}, 0, {}, {}, {}, {}};
    // The document's name before the run, compared after it to notice a rename.
    const std::string named = hub_ ? hub_->doc.doc.name : std::string();
    for (auto& [conn, m] : ms) {
        const auto it = clients_.find(conn);
        if (!hub_ || it == clients_.end()) continue;
        // Copied out, as identify may erase the entry `it` points at.
        const std::uint32_t client = it->second;
        heard(client, now, step.out);
        const std::uint64_t from = conn;
        // A batch is counted once: the growth check and the hub's own checks share the count.
        std::optional<CollabBatchSizes> sizes;
        bool renaming = false;
        // Whether the hub answers it: a report, a proof, a presence held back or a batch refused here is done.
        const bool to_hub = visit_every(m, Overload{
            [&](Report& report) {
                if (report.reason.size() > kMaxReportBytes)
                    route_one({Recipients::client, client, Reported{fmt::format(fmt::runtime(kReportTooLong), kMaxReportBytes)}}, step.out);
                else
                    step.reports.push_back(
                        SessionReport{from, StoredReport{clock_(), file_, links_[from].link, links_[from].ip, std::move(report.reason)}});
                return false;
            },
            [&](const Identify& proof) {
                identify(from, client, proof, part, step.out);
                return false;
            },
            [&](ClientPresence& p) {
                // A presence that comes too soon is held in presence_ and goes out later through
                // take_due_presence.
                auto through = throttle_offer(presence_[client], hub_clean_presence(std::move(p.presence)), now);
                if (!through) return false;
                p.presence = std::move(*through);
                return true;
            },
            [&](ClientChanges& c) {
                sizes = collab_batch_sizes(c.changes);
                // At most one refusal is sent per batch, the one about comments first. A refused
                // batch doesn't reach the hub, so it gets no sequence number.
                auto refused = refuse_comments(client, c);
                if (!refused) refused = refuse_growth(client, c, sizes->estimate, part);
                if (!refused) return true;
                route_one(std::move(*refused), step.out);
                return false;
            },
            [&](const ClientSignal& s) {
                renaming = s.signal.kind == "name";
                return true;
            },
            alike<Hello, Ack, Ping, AdminHello, AdminCall, LibraryHello, LibraryCall, PluginsHello, PluginsCall, PublishHello,
                  Resolve>([](const auto&) { return true; }),
        });
        if (!to_hub) continue;
        for (OutgoingMessage& o : collab_hub_handle_message(*hub_, client, std::move(m), sizes)) {
            if (const auto* changes = std::get_if<ServerChanges>(&o.message)) {
                // The stored batch is the very frame that goes out.
                const Accepted& a = changes->accepted;
                auto body = session_encode_batch(a);
                if (!body) {
                    // The hub already holds a change that can't be stored, so the session ends.
                    // fail() replaces the output gathered so far, and the step returns without a
                    // commit: none of this run's changes are kept.
                    step.out = fail(body.error().text);
                    // fail() has moved the session to a new generation, and the step must carry
                    // that one.
                    step.generation = generation_;
                    return step;
                }
                // Copies the bytes, as `body` itself is moved into the commit below.
                auto frame = std::make_shared<const std::vector<std::uint8_t>>(*body);
                bytes_ += body->size();
                log_bytes_ += body->size() + kFoldBatchWeight;
                bytes_measured_ = false;
                part.batches.push_back(StoredBatch{a.seq, a.author, a.batch_id, std::move(*body)});
                route_frame(o.recipients, o.client_id, std::move(frame), step.out);
                continue;
            }
            route_one(std::move(o), step.out);
        }
        // The new name is kept with the file as one given at joining is: its messages stay its member's.
        if (renaming)
            if (const auto peer = hub_->joined.find(client); peer != hub_->joined.end())
                part.names.emplace_back(peer->second.name, collab_hub_person(*hub_, client));
    }
    // A document renamed by a member renames the file: its listings read what its guests do.
    if (hub_ && hub_->doc.doc.name != named && !part.batches.empty())
        if (std::string name = session_file_name(hub_->doc.doc.name); !name.empty()) part.name = std::move(name);
    // After the whole run, so that the snapshot holds each batch taken in it and fold_seq is the
    // last one's number.
    maybe_fold(part);
    if (store_part_writes(part)) step.commit = std::move(part);
    return step;
}

// Checks a member's proof that it holds a key. A failed proof answers, closes and removes the
// connection; a good one may make the client a person known before, which is then stored with the
// key.
void FileSession::identify(std::uint64_t conn, std::uint32_t client, const Identify& proof, StoreAppend& part,
                           SessionOutput& to) {
    // Person and name are noted before the hub takes the proof, since it may change both.
    const std::uint32_t was = collab_hub_person(*hub_, client);
    const auto peer = hub_->joined.find(client);
    const std::string named = peer == hub_->joined.end() ? std::string() : peer->second.name;
    auto told = collab_hub_identify(*hub_, client, proof, file_, links_[conn].here);
    if (!told) {
        // Whoever sent it can't be told apart from someone posing as another: not a member.
        auto frame = wire_encode_server_msg(told.error());
        if (frame) to.sends.push_back({conn, std::make_shared<const std::vector<std::uint8_t>>(std::move(*frame))});
        to.close.emplace_back(conn, told.error().reason);
        // Out at once: what the connection says behind the proof is nobody's.
        SessionOutput gone = leave(conn);
        for (SessionSend& send : gone.sends) to.sends.push_back(std::move(send));
        return;
    }
    route(std::move(*told), to);
    // Taken as no key (a place this server can't confirm): nothing to keep.
    if (hub_->clients.at(client).key.empty()) return;
    const std::uint32_t person = collab_hub_person(*hub_, client);
    if (person != was && peer != hub_->joined.end())
        to.said.push_back(named == peer->second.name
                              ? fmt::format("{} proved its install's key: a person known before", named)
                              : fmt::format("{} proved its install's key: a person known before, named {} again", named,
                                            peer->second.name));
    part.keys.emplace_back(hub_->clients.at(client).key, person);
    // The person's names go into the commit again, so the stored ones point at the person the hub
    // now knows.
    for (const auto& [name, of] : hub_->names)
        if (of == person) part.names.emplace_back(name, person);
}

// Folds only when there is something newer than the snapshot and the log has reached its
// threshold.
void FileSession::maybe_fold(StoreAppend& part) {
    if (!hub_ || hub_->seq <= snapshot_seq_ || log_bytes_ < fold_after_) return;
    auto snap = session_encode_snapshot(hub_->doc);
    // A snapshot that can't be made leaves the log as it is, which still holds everything.
    if (!snap) return;
    fold_into(part, std::move(*snap));
}

// Puts the snapshot into the commit and sets the counts as if the log were gone. It can run in the
// middle of a run: batches taken afterwards have numbers above fold_seq and count towards the new
// log.
void FileSession::fold_into(StoreAppend& part, StoreBytes snapshot) {
    bytes_ = snapshot.size();
    bytes_measured_ = true;
    snapshot_bytes_ = snapshot.size();
    log_bytes_ = 0;
    // Needs the new snapshot_bytes_ set above.
    fold_after_ = fold_threshold();
    part.fold = std::move(snapshot);
    part.fold_seq = hub_->seq;
    snapshot_seq_ = hub_->seq;
    // The last batch id of each client that sent one goes along with the fold, because the folded
    // log no longer tells it and a returning client's resent batches are known by it.
    auto& clients = part.fold_clients.emplace();
    for (const auto& [client, state] : hub_->clients)
        if (state.last_batch > 0) clients.emplace_back(client, state.last_batch);
}

// Refuses a batch that would take the file past max_bytes_, after trying to win room. With a bound
// of 64 MiB, 63 in use and 2 to add, it folds; if the snapshot comes to 40, the batch fits at 42.
// A fold made here stays in the commit even if the batch is still refused.
std::optional<OutgoingMessage> FileSession::refuse_growth(std::uint32_t client, const ClientChanges& changes,
                                                          std::uint64_t adds, StoreAppend& part) {
    // A batch the hub has had before, by its id, is let through: with last_batch 7, batch 7 sent
    // again adds nothing, and the hub answers it.
    if (bytes_ + adds <= max_bytes_ || hub_->clients[client].last_batch >= changes.batch_id) return std::nullopt;
    // The log may hold much that the document no longer does: folded, the file is its snapshot alone.
    if (!bytes_measured_) {
        if (auto snap = session_encode_snapshot(hub_->doc)) {
            fold_into(part, std::move(*snap));
            if (bytes_ + adds <= max_bytes_) return std::nullopt;
        }
    }
    auto fixes = collab_hub_fixes(*hub_, changes.changes);
    // The shift turns bytes into whole MiB for the text: 67108864 gives 64. If the fixes can't be
    // made, the refusal goes out with none.
    return OutgoingMessage{Recipients::client, client,
                           Reject{changes.batch_id,
                                  fmt::format(fmt::runtime(kFileWouldGrowTooLarge), max_bytes_ >> 20),
                                  fixes ? std::move(*fixes) : std::vector<ChangeOp>{}}};
}

// Plays the batch's puts and removes of comments on a set of ids and refuses by the number left at
// the end. Putting a comment that exists doesn't raise it. With a bound of 100 and 100 kept,
// removing one and putting another passes; at 120 kept, a batch ending at 120 passes and one
// ending at 121 doesn't.
std::optional<OutgoingMessage> FileSession::refuse_comments(std::uint32_t client, const ClientChanges& changes) {
    const bool puts_comments = std::ranges::any_of(changes.changes, [](const ChangeOp& op) {
        const auto* put = std::get_if<ChangePut>(&op);
        return put != nullptr && std::holds_alternative<EntryComment>(put->entry);
    });
    // Without a put the count can't grow, so the set is built only when needed; a batch seen
    // before is left to the hub as in refuse_growth.
    if (!puts_comments || hub_->clients[client].last_batch >= changes.batch_id) return std::nullopt;
    std::set<std::uint64_t> kept;
    for (const Comment& c : *hub_->doc.doc.comments) kept.insert(c.id);
    const std::size_t before = kept.size();
    for (const ChangeOp& op : changes.changes) {
        if (const auto* put = std::get_if<ChangePut>(&op))
            if (const auto* e = std::get_if<EntryComment>(&put->entry)) kept.insert(e->id);
        if (const auto* remove = std::get_if<ChangeRemove>(&op))
            if (const auto* e = std::get_if<EntryComment>(&remove->entry)) kept.erase(e->id);
    }
    // A file already past the bound (it was lowered) may still lose comments and change those it has.
    if (kept.size() <= bounds_.comments_per_file || kept.size() <= before) return std::nullopt;
    auto fixes = collab_hub_fixes(*hub_, changes.changes);
    return OutgoingMessage{Recipients::client, client,
                           Reject{changes.batch_id, fmt::format(fmt::runtime(kTooManyComments), bounds_.comments_per_file),
                                  fixes ? std::move(*fixes) : std::vector<ChangeOp>{}}};
}

// The earlier of the next held-back presence and the next client to fall quiet, or none if neither
// waits. take_due_presence does the work due by then.
std::optional<NetInstant> FileSession::presence_deadline(NetInstant now) const {
    auto due = throttles_next_deadline<PeerPresence>(std::array{&presence_}, [](const auto* m) -> const auto& { return *m; }, now);
    if (const auto quiet = quiet_.deadline(); quiet && (!due || *quiet < *due)) due = quiet;
    return due;
}

// Held-back presences go straight to the hub, not through handle: they were throttled once
// already, and sending them late is no sign of life from their client.
SessionStep FileSession::take_due_presence(NetInstant now) {
    SessionStep step;
    step.generation = generation_;
    if (!hub_) return step;
    for (auto& [client, p] : throttles_take_due(presence_, now))
        route(collab_hub_handle_message(*hub_, client, ClientPresence{std::move(p)}), step.out);
    for (const std::uint32_t client : quiet_.take_due(now)) tell_quiet(client, true, step.out);
    return step;
}

// Notes a sign of life. If the client had been told of as quiet, the others are told that it no
// longer is.
void FileSession::heard(std::uint32_t client, NetInstant now, SessionOutput& to) {
    if (quiet_.heard(client, now)) tell_quiet(client, false, to);
}

// The signal's value carries the state: "on" for quiet, empty for back.
void FileSession::tell_quiet(std::uint32_t client, bool quiet, SessionOutput& to) {
    route(collab_hub_relay_signal(*hub_, client, PeerSignal{"quiet", quiet ? "on" : ""}), to);
}

// Tests a proof before its sender is admitted and returns the key if it belongs to a member.
// Nothing in the session changes, unlike in identify, and the error's text says which of the
// checks failed.
std::expected<std::string, std::string> FileSession::known_member(const Identify& proof, std::string_view nonce,
                                                                 IdentityHere here) const {
    if (!hub_) return std::unexpected(std::string("the file isn't open"));
    for (const std::string& name : identity_hosts_) here.hosts.push_back(name);
    here.strict = identity_strict_;
    // Signed for no member yet: the held-back welcome names client 0 of session 0.
    auto key = collab_identity_check(nonce, 0, 0, proof, file_, here);
    if (!key) return std::unexpected(key.error().reason);
    if (!*key) return std::unexpected(std::string("its proof names a place this server can't confirm"));
    if (!hub_->key_persons.contains(**key)) return std::unexpected(fmt::format("key {} is no member's", **key));
    return std::move(**key);
}

// Ends a connection's place and tells the rest. A connection that isn't in clients_, such as one
// whose place admit gave to a newer one, gets an empty output, so a late or repeated leave does no
// harm to the present holder.
SessionOutput FileSession::leave(std::uint64_t conn) {
    SessionOutput out;
    const auto it = clients_.find(conn);
    if (!hub_ || it == clients_.end()) return out;
    const std::uint32_t client = it->second;
    // The tables are cleared before the hub's messages are routed: route_frame finds receivers in
    // conns_, and the one leaving must not be among them.
    clients_.erase(it);
    conns_.erase(client);
    links_.erase(conn);
    presence_.erase(client);
    (void)quiet_.forget(client);
    route(collab_hub_leave(*hub_, client), out);
    return out;
}

// Only names the connections to close. The tables stay as they are; each place ends by leave, or
// by forget for all at once.
SessionOutput FileSession::close_all(const std::string& reason) {
    SessionOutput out;
    for (const auto& [conn, client] : clients_) out.close.emplace_back(conn, reason);
    return out;
}

SessionOutput FileSession::close_link(const std::string& link, const std::string& reason) {
    SessionOutput out;
    for (const auto& [conn, by] : links_)
        if (by.link == link) out.close.emplace_back(conn, reason);
    return out;
}

// Ends the session over a failure. The list of connections is made first, since forget() empties
// the table it comes from.
SessionOutput FileSession::fail(std::string text) {
    SessionOutput out = close_all(std::string(kStoreFailedClose));
    out.broken = std::move(text);
    forget();
    return out;
}

// Like fail, but without an error: connections go into `again` in place of `close`.
SessionOutput FileSession::drop(const std::string& reason) {
    SessionOutput out;
    for (const auto& [conn, client] : clients_) out.again.emplace_back(conn, reason);
    forget();
    return out;
}

// Back to the state before loading, under a new generation. The file's name, limits and byte
// counts stay; take_state sets the counts anew at the next load.
void FileSession::forget() {
    generation_ = committer_next_generation();
    hub_.reset();
    welcome_form_.reset();
    clients_.clear();
    conns_.clear();
    links_.clear();
    presence_.clear();
    quiet_.clear();
}

// A welcome whose snapshot another welcome wrote already copies that written form.
bool FileSession::snapshot_form_for(const ServerMessage& m) {
    const auto* welcome = std::get_if<Welcome>(&m);
    const auto* snapshot = welcome ? std::get_if<SnapshotCatchUp>(&welcome->catch_up) : nullptr;
    if (!snapshot || !snapshot->changes) return false;
    // The form is reused only for the very snapshot it was written from; another one has it
    // written again and kept for the next welcome.
    if (!welcome_form_ || welcome_form_->changes != snapshot->changes) {
        auto form = wire_snapshot_form(snapshot->changes);
        if (!form) {
            welcome_form_.reset();
            return false;
        }
        welcome_form_ = std::move(*form);
    }
    return true;
}

void FileSession::route(std::vector<OutgoingMessage> out, SessionOutput& to) {
    for (OutgoingMessage& o : out) route_one(std::move(o), to);
}

void FileSession::route_one(OutgoingMessage o, SessionOutput& to) {
    // snapshot_form_for runs first and returns true only with welcome_form_ filled, so the
    // dereference holds. A message that can't be written is dropped without an error.
    auto bytes = snapshot_form_for(o.message) ? wire_encode_server_msg_sharing(o.message, *welcome_form_) : wire_encode_server_msg(o.message);
    if (!bytes) return;
    route_frame(o.recipients, o.client_id, std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)), to);
}

// The frame is written once and shared by its receivers. A client without a connection in conns_
// is passed over.
void FileSession::route_frame(Recipients recipients, std::uint32_t client_id, SharedBytes frame, SessionOutput& to) {
    auto send = [&](std::uint32_t client) {
        if (auto c = conns_.find(client); c != conns_.end()) to.sends.push_back({c->second, frame});
    };
    switch (recipients) {
        case Recipients::client: send(client_id); break;
        case Recipients::everyone:
            for (const auto& [client, conn] : conns_) send(client);
            break;
        case Recipients::everyone_but:
            for (const auto& [client, conn] : conns_)
                if (client != client_id) send(client);
            break;
    }
}

}  // namespace zelto::server
