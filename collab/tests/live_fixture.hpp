#pragma once
// An in-process live session: one hub and guests' replicas, each guest behind two FIFO queues (to
// the hub and from it). A connection keeps its order; what moves between connections is up to the
// test. A stand-in for the wire and the transport, which are not the store's.
#include "hub_fixture.hpp"

#include <deque>
#include <functional>
#include <map>

#include <fmt/format.h>

#include "zelto/collab/replica.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto::test {

// A derived rule in place of the engine's post-edit pass: a frame named "fit" takes the largest
// width and height of its children.
inline void fit_rule(Document& doc, const Document&, const std::set<NodeId>&) {
    std::vector<std::pair<NodeId, std::pair<double, double>>> sizes;
    for (auto [id, ref] : doc.nodes) {
        if (ref->name != "fit" || ref->children.empty()) continue;
        double w = 0, h = 0;
        for (NodeId c : ref->children)
            if (const Node* child = doc_node(doc, c)) {
                w = std::max(w, child->width);
                h = std::max(h, child->height);
            }
        if (ref->width != w || ref->height != h) sizes.push_back({id, {w, h}});
    }
    for (const auto& [id, size] : sizes) {
        Node* n = doc_node_mut_opt(doc, id);
        n->width = size.first;
        n->height = size.second;
    }
}

inline const PostEditFn kFitRule = fit_rule;

class LiveHarness {
public:
    using At = std::pair<std::uint64_t, std::uint64_t>;     // session, seq
    using Batch = std::pair<std::uint32_t, std::uint64_t>;  // author, batch id

    struct Guest {
        ClientReplica replica;
        std::string name;  // the hub knows the guest by it, also after a rejoin
        std::uint32_t client = 0;
        bool connected = false;
        std::deque<ClientMessage> up;
        std::deque<ServerMessage> down;
        std::vector<std::pair<At, Batch>> seen;  // every batch it was given, in order
    };

    HubDoc hub;
    std::vector<Guest> guests;
    std::vector<std::string> errors;
    std::map<At, Batch> order;  // what the hubs sequenced
    std::size_t snapshot_rejoins = 0;
    std::size_t delta_rejoins = 0;
    PostEditFn post_edit = kFitRule;

    // Keyed as an app-hosted hub is: guests rejoin with the secrets their welcomes gave.
    explicit LiveHarness(Document doc, HubLimits limits = {}) : hub(hub_of(std::move(doc), limits)) {
        hub.rejoin_key = "harness key";
    }
    static constexpr const char* kSpeaks = "0.5.1 signals hosting secrets";

    // A new guest, admitted and built from its welcome; its slot.
    std::size_t join(const std::string& name) {
        guests.emplace_back();
        const std::size_t slot = guests.size() - 1;
        Admission a = collab_hub_admit(hub, hello(name, kSpeaks), Access::edit);
        auto* ok = std::get_if<Admitted>(&a);
        if (!ok) {
            errors.push_back("refused: " + std::get<Refused>(a).reason);
            return slot;
        }
        ServerMessage welcome = std::move(ok->messages.front().message);
        ok->messages.erase(ok->messages.begin());
        auto made = replica_from_welcome(welcome);
        if (!made) {
            errors.push_back(collab_error_text(made.error()));
            return slot;
        }
        Guest& g = guests[slot];
        g.name = name;
        g.replica = std::move(*made);
        g.client = ok->client_id;
        g.connected = true;
        route(std::move(ok->messages));
        return slot;
    }

    ClientReplica& replica(std::size_t slot) { return guests.at(slot).replica; }

    void queue_up(std::size_t slot, std::vector<ClientMessage> out) {
        Guest& g = guests.at(slot);
        for (ClientMessage& m : out)
            if (g.connected) g.up.push_back(std::move(m));
    }
    void check(std::size_t, const std::expected<std::vector<ClientMessage>, CollabError>& r, std::string_view what) {
        if (!r) errors.push_back(fmt::format("{}: {}", what, collab_error_text(r.error())));
    }

    // Edits the guest's document as the user would and records it.
    void edit(std::size_t slot, const std::function<void(Document&)>& change,
              std::optional<std::string> label = "Edit") {
        Document d = replica(slot).local.doc;
        change(d);
        auto r = replica_record_edit(replica(slot), d, std::move(label));
        check(slot, r, "edit");
        if (r) queue_up(slot, std::move(*r));
    }
    void undo(std::size_t slot, bool redo = false) {
        auto r = replica_undo_redo(replica(slot), redo, post_edit);
        check(slot, r, redo ? "redo" : "undo");
        if (r) queue_up(slot, std::move(*r));
    }

    // One message of the guest to the hub; false when none waits.
    bool deliver_up(std::size_t slot) {
        Guest& g = guests.at(slot);
        if (g.up.empty()) return false;
        ClientMessage m = std::move(g.up.front());
        g.up.pop_front();
        route(collab_hub_handle_message(hub, g.client, std::move(m)));
        return true;
    }
    // One message of the hub to the guest.
    bool deliver_down(std::size_t slot) {
        Guest& g = guests.at(slot);
        if (g.down.empty()) return false;
        ServerMessage m = std::move(g.down.front());
        g.down.pop_front();
        if (const auto* c = std::get_if<ServerChanges>(&m))
            g.seen.push_back({{g.replica.session, c->accepted.seq}, {c->accepted.author, c->accepted.batch_id}});
        if (const auto* w = std::get_if<Welcome>(&m))
            if (const auto* d = std::get_if<DeltaCatchUp>(&w->catch_up))
                for (const Accepted& a : d->batches) g.seen.push_back({{w->session, a.seq}, {a.author, a.batch_id}});
        auto r = replica_handle_message(g.replica, std::move(m), post_edit);
        check(slot, r, "message");
        if (r) queue_up(slot, std::move(*r));
        return true;
    }
    // Every queue until all are empty, one message of each connection in turn.
    void drain() {
        for (bool moved = true; moved;) {
            moved = false;
            for (std::size_t s = 0; s < guests.size(); ++s) moved = deliver_up(s) || moved;
            for (std::size_t s = 0; s < guests.size(); ++s) moved = deliver_down(s) || moved;
        }
    }

    // The connection is lost: what was in flight is gone.
    void disconnect(std::size_t slot) {
        Guest& g = guests.at(slot);
        if (!g.connected) return;
        g.connected = false;
        g.up.clear();
        g.down.clear();
        replica_mark_disconnected(g.replica);
        route(collab_hub_leave(hub, g.client));
    }
    // A new connection with the replica's rejoin record and secret.
    void reconnect(std::size_t slot) {
        Guest& g = guests.at(slot);
        if (g.connected) return;
        Hello h = hello(g.name, kSpeaks);
        h.rejoin = HelloRejoin{g.replica.session, g.replica.seq, g.replica.client_id, g.replica.secret};
        Admission a = collab_hub_admit(hub, h, Access::edit);
        auto* ok = std::get_if<Admitted>(&a);
        if (!ok) {
            errors.push_back("rejoin refused: " + std::get<Refused>(a).reason);
            return;
        }
        const auto& welcome = std::get<Welcome>(ok->messages.front().message);
        if (welcome.session == g.replica.session)
            ++(std::holds_alternative<SnapshotCatchUp>(welcome.catch_up) ? snapshot_rejoins : delta_rejoins);
        g.client = ok->client_id;
        g.connected = true;
        route(std::move(ok->messages));
    }
    // The host's hub starts again from its document under a new session; every guest reconnects.
    void restart_hub(std::uint64_t session) {
        for (std::size_t s = 0; s < guests.size(); ++s) disconnect(s);
        hub = collab_hub_new(hub.doc.doc, hub.limits, [session] { return session; });
        hub.rejoin_key = "harness key";
        for (std::size_t s = 0; s < guests.size(); ++s) reconnect(s);
    }

private:
    void route(std::vector<OutgoingMessage> out) {
        for (OutgoingMessage& m : out) {
            if (const auto* c = std::get_if<ServerChanges>(&m.message))
                order[{hub.session, c->accepted.seq}] = {c->accepted.author, c->accepted.batch_id};
            std::vector<std::size_t> to;
            for (std::size_t s = 0; s < guests.size(); ++s) {
                const Guest& g = guests[s];
                if (!g.connected) continue;
                const bool mine = g.client == m.client_id;
                if ((m.recipients == Recipients::client && mine) || m.recipients == Recipients::everyone ||
                    (m.recipients == Recipients::everyone_but && !mine))
                    to.push_back(s);
            }
            // Moved to the last recipient, copied for the others.
            for (std::size_t i = 0; i < to.size(); ++i) {
                Guest& g = guests[to[i]];
                if (i + 1 == to.size())
                    g.down.push_back(std::move(m.message));
                else
                    g.down.push_back(m.message);
            }
        }
    }
};

}  // namespace zelto::test
