#include "zelto/server/file_session.hpp"

#include <fmt/format.h>

#include "zelto/collab/apply.hpp"
#include "zelto/collab_net/hub/hub_core.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {

namespace {

StoreBytes session_bytes(WireBytes w) { return StoreBytes(std::make_move_iterator(w.begin()), std::make_move_iterator(w.end())); }

}  // namespace

std::expected<StoreBytes, std::string> session_encode_snapshot(const CollabDoc& doc) {
    auto changes = collab_snapshot_changes(doc);
    if (!changes) return std::unexpected(collab_error_text(changes.error()));
    // The snapshot is kept as the publish request that would make it.
    auto bytes = wire_encode_client_msg(AdminCall{manage::admin::Publish{"", std::move(*changes)}});
    if (!bytes) return std::unexpected(collab_error_text(bytes.error()));
    return session_bytes(std::move(*bytes));
}

std::expected<std::vector<ChangeOp>, std::string> session_decode_snapshot(const StoreBytes& bytes) {
    auto m = wire_decode(bytes, bytes.size());
    if (!m) return std::unexpected(fmt::format("the stored file can't be read: {}", collab_error_text(m.error())));
    auto* call = std::get_if<AdminCall>(&*m);
    auto* publish = call ? std::get_if<manage::admin::Publish>(&call->request) : nullptr;
    if (!publish) return std::unexpected(std::string("the stored file can't be read"));
    return std::move(publish->changes);
}

std::expected<StoreBytes, std::string> session_encode_batch(const Accepted& a) {
    auto bytes = wire_encode_server_msg(ServerChanges{a});
    if (!bytes) return std::unexpected(collab_error_text(bytes.error()));
    return session_bytes(std::move(*bytes));
}

std::expected<Accepted, std::string> session_decode_batch(const StoreBytes& bytes) {
    auto m = wire_decode_server_msg(bytes, bytes.size());
    if (!m) return std::unexpected(fmt::format("a stored change can't be read: {}", collab_error_text(m.error())));
    auto* changes = std::get_if<ServerChanges>(&*m);
    if (!changes) return std::unexpected(std::string("a stored change can't be read"));
    return std::move(changes->accepted);
}

FileSession::FileSession(ServerStore& store, std::string file, SessionClock clock, std::uint64_t compact_every)
    : store_(store), file_(std::move(file)), clock_(std::move(clock)), compact_every_(std::max<std::uint64_t>(1, compact_every)) {}

std::expected<void, std::string> FileSession::load() {
    auto info = store_.file(file_);
    if (!info) return std::unexpected(info.error());
    if (!*info) return std::unexpected(std::string("the file is gone from the server"));
    auto snap = store_.snapshot(file_);
    if (!snap) return std::unexpected(snap.error());
    auto changes = session_decode_snapshot(*snap);
    if (!changes) return std::unexpected(changes.error());
    auto doc = collab_doc_from_snapshot(*changes);
    if (!doc) return std::unexpected(collab_error_text(doc.error()));
    HubLimits limits;
    limits.max_clients = kMaxGuestsPerFile;
    HubDoc hub = collab_hub_new(std::move(doc->doc), limits, [s = (*info)->session] { return s; });
    hub.doc.positions = std::move(doc->positions);
    hub.seq = (*info)->snapshot_seq;
    auto log = store_.batches_after(file_, (*info)->snapshot_seq);
    if (!log) return std::unexpected(log.error());
    for (const StoredBatch& b : *log) {
        auto a = session_decode_batch(b.body);
        if (!a) return std::unexpected(a.error());
        if (auto ok = collab_apply_changes(hub.doc, a->changes, false); !ok)
            return std::unexpected(fmt::format("a stored change doesn't apply: {}", collab_error_text(ok.error())));
        hub.seq = a->seq;
        collab_hub_record_accepted(hub, std::move(*a));
    }
    // Client ids and their last batches carry over, so a returning guest resumes where it stood and
    // nobody is handed an id space that was used before.
    auto clients = store_.client_batches(file_);
    if (!clients) return std::unexpected(clients.error());
    for (const auto& [client, last] : *clients) hub.clients[client].last_batch = last;
    hub.next_client = std::max(hub.next_client, (*info)->next_client);
    hub.first_client = hub.next_client;
    hub.doc.doc.next_id = std::max(hub.doc.doc.next_id, std::uint64_t{hub.next_client} << 32);
    // The first guest is no host: the file belongs to the server.
    hub.host_client = 0;
    snapshot_seq_ = (*info)->snapshot_seq;
    hub_ = std::move(hub);
    if (auto ok = store_.set_opened(file_, clock_()); !ok) return std::unexpected(ok.error());
    return {};
}

SessionOutput FileSession::join(std::uint64_t conn, const Hello& hello, Access access, const std::string& link) {
    SessionOutput out;
    if (!hub_) return out;
    Hello h = hello;
    h.token = hub_->token;
    h.name = hub_clean_name(h.name);
    const std::uint32_t before = hub_->next_client;
    Admission a = collab_hub_admit(*hub_, h, access, false);
    if (auto* refused = std::get_if<Refused>(&a)) {
        auto frame = wire_encode_server_msg(*refused);
        if (frame) out.sends.push_back({conn, std::make_shared<const std::vector<std::uint8_t>>(std::move(*frame))});
        out.close.emplace_back(conn, refused->reason);
        return out;
    }
    auto& admitted = std::get<Admitted>(a);
    if (hub_->next_client != before)
        if (auto ok = store_.set_next_client(file_, hub_->next_client); !ok) return fail(ok.error());
    clients_[conn] = admitted.client_id;
    conns_[admitted.client_id] = conn;
    links_[conn] = link;
    route(std::move(admitted.messages), out);
    return out;
}

SessionOutput FileSession::message(std::uint64_t conn, ClientMessage m) {
    std::vector<std::pair<std::uint64_t, ClientMessage>> one;
    one.emplace_back(conn, std::move(m));
    return messages(std::move(one));
}

SessionOutput FileSession::messages(std::vector<std::pair<std::uint64_t, ClientMessage>> ms) {
    SessionOutput out;
    std::vector<OutgoingMessage> sent;
    std::vector<StoredBatch> stored;
    for (auto& [conn, m] : ms) {
        const auto it = clients_.find(conn);
        if (!hub_ || it == clients_.end()) continue;
        const std::uint32_t client = it->second;
        if (auto* report = std::get_if<Report>(&m)) {
            std::optional<std::string> error;
            if (report->reason.size() > kMaxReportBytes) {
                error = std::string(kReportTooLong);
            } else if (auto ok = store_.add_report(StoredReport{clock_(), file_, links_[conn], "", report->reason}); !ok) {
                error = ok.error();
            }
            sent.push_back({Recipients::client, client, Reported{error}});
            continue;
        }
        if (auto* p = std::get_if<ClientPresence>(&m)) p->presence = hub_clean_presence(std::move(p->presence));
        for (OutgoingMessage& o : collab_hub_handle_message(*hub_, client, std::move(m))) {
            if (const auto* changes = std::get_if<ServerChanges>(&o.message)) {
                const Accepted& a = changes->accepted;
                auto body = session_encode_batch(a);
                if (!body) return fail(body.error());
                stored.push_back(StoredBatch{a.seq, a.author, a.batch_id, std::move(*body)});
            }
            sent.push_back(std::move(o));
        }
    }
    // Stored before anyone is told: a batch acknowledged is a batch kept.
    if (auto ok = store_.append_batches(file_, stored, clock_()); !ok) return fail(ok.error());
    route(std::move(sent), out);
    maybe_compact();
    return out;
}

void FileSession::maybe_compact() {
    if (!hub_ || hub_->seq < snapshot_seq_ + compact_every_) return;
    auto snap = session_encode_snapshot(hub_->doc);
    // A failed fold leaves the log as it is, which still holds everything.
    if (!snap || !store_.compact(file_, hub_->seq, *snap)) return;
    snapshot_seq_ = hub_->seq;
}

SessionOutput FileSession::leave(std::uint64_t conn) {
    SessionOutput out;
    const auto it = clients_.find(conn);
    if (!hub_ || it == clients_.end()) return out;
    const std::uint32_t client = it->second;
    clients_.erase(it);
    conns_.erase(client);
    links_.erase(conn);
    route(collab_hub_leave(*hub_, client), out);
    if (clients_.empty()) (void)store_.set_opened(file_, clock_());
    return out;
}

SessionOutput FileSession::close_all(const std::string& reason) {
    SessionOutput out;
    for (const auto& [conn, client] : clients_) out.close.emplace_back(conn, reason);
    return out;
}

SessionOutput FileSession::close_link(const std::string& link, const std::string& reason) {
    SessionOutput out;
    for (const auto& [conn, by] : links_)
        if (by == link) out.close.emplace_back(conn, reason);
    return out;
}

SessionOutput FileSession::fail(std::string text) {
    SessionOutput out = close_all(std::string(kStoreFailedClose));
    out.broken = std::move(text);
    hub_.reset();
    clients_.clear();
    conns_.clear();
    links_.clear();
    return out;
}

void FileSession::route(std::vector<OutgoingMessage> out, SessionOutput& to) {
    for (OutgoingMessage& o : out) {
        auto bytes = wire_encode_server_msg(o.message);
        if (!bytes) continue;
        auto frame = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
        auto send = [&](std::uint32_t client) {
            if (auto c = conns_.find(client); c != conns_.end()) to.sends.push_back({c->second, frame});
        };
        switch (o.recipients) {
            case Recipients::client: send(o.client_id); break;
            case Recipients::everyone:
                for (const auto& [client, conn] : conns_) send(client);
                break;
            case Recipients::everyone_but:
                for (const auto& [client, conn] : conns_)
                    if (client != o.client_id) send(client);
                break;
        }
    }
}

}  // namespace zelto::server
