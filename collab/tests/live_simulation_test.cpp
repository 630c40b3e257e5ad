// A hub and several guests under random edits, undo and redo, deliveries interleaved across
// connections (never within one), lost connections, rejoins by Delta and by Snapshot (a short
// history forces some) and a restart of the hub. Once every queue is empty and every guest is back,
// every guest's server and local documents equal the hub's, all saw one order of batches, and no
// layer id was handed out twice, also across restarts. Longer runs: ZELTO_SIMULATION_STEPS=50000.
#include "live_fixture.hpp"

#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <random>

#include "zelto/document/entry_ids.hpp"

namespace zelto {
namespace {

class Simulation {
public:
    // `back_in`: of every thousand steps, how many bring a guest that is away back (14: short cuts).
    Simulation(std::uint32_t seed, std::size_t guests, std::size_t back_in = 14)
        : back_in_(back_in), rng_(seed), side_rng_(seed), live_(start_doc(), limits()) {
        for (std::size_t i = 0; i < guests; ++i) live_.join("G" + std::to_string(i));
    }

    void run(int steps) {
        for (int i = 0; i < steps; ++i) {
            const auto before = watch();
            step();
            note_moves(before);
        }
        for (std::size_t s = 0; s < live_.guests.size(); ++s) live_.reconnect(s);
        // The fixture's drain, one delivery at a time, so that every renumbering is seen.
        for (bool moved = true; moved;) {
            moved = false;
            for (std::size_t s = 0; s < live_.guests.size(); ++s) moved = watched([&] { return live_.deliver_up(s); }) || moved;
            for (std::size_t s = 0; s < live_.guests.size(); ++s) moved = watched([&] { return live_.deliver_down(s); }) || moved;
        }
    }

    // Every edit is in the hub's order (so, once converged, in every replica), was left out by a
    // restart because the new document already had it, or was refused with a reason; the changes a
    // restart dropped are counted apart.
    struct Fates {
        std::size_t edits = 0, sequenced = 0, refused = 0, dropped_by_restarts = 0, silent = 0;
        std::size_t held = 0;  // of `sequenced`: left out by a restart, shown to change nothing
    };
    Fates fates() const {
        std::set<std::tuple<std::uint64_t, std::uint32_t, std::uint64_t>> sequenced;
        for (const auto& [at, batch] : live_.order) sequenced.emplace(at.first, batch.first, batch.second);
        Fates f;
        f.edits = edits_.size();
        for (Edit e : edits_) {
            // An edit sent again (under a restarted session, or renumbered) takes the fate of its batch there.
            for (auto it = replayed_.find(key(e)); it != replayed_.end(); it = replayed_.find(key(e))) e = it->second;
            if (held_.contains(key(e)) && !refused_.contains({e.slot, e.session, e.batch})) {
                ++f.sequenced;
                ++f.held;
            }
            else if (sequenced.contains({e.session, e.client, e.batch}))
                ++f.sequenced;
            else if (refused_.contains({e.slot, e.session, e.batch}))
                ++f.refused;
            else
                ++f.silent;
        }
        f.dropped_by_restarts = restart_losses_;
        f.silent = f.silent > restart_losses_ ? f.silent - restart_losses_ : 0;
        return f;
    }

    void expect_converged() {
        ASSERT_TRUE(live_.errors.empty()) << live_.errors.front();
        for (std::size_t s = 0; s < live_.guests.size(); ++s) {
            SCOPED_TRACE("guest " + std::to_string(s));
            const auto& g = live_.guests[s];
            ASSERT_TRUE(g.replica.joined);
            ASSERT_TRUE(g.replica.pending.empty());
            EXPECT_EQ(g.replica.seq, live_.hub.seq);
            test::expect_same_document(g.replica.server.doc, live_.hub.doc.doc);
            test::expect_same_keys(g.replica.server, live_.hub.doc);
            test::expect_same_document(g.replica.local.doc, live_.hub.doc.doc);
            test::expect_same_keys(g.replica.local, live_.hub.doc);
        }
        for (const auto& g : live_.guests)
            for (const auto& [at, batch] : g.seen) {
                ASSERT_TRUE(live_.order.contains(at)) << "session " << at.first << " seq " << at.second;
                EXPECT_EQ(batch, live_.order.at(at)) << "session " << at.first << " seq " << at.second;
            }
    }

    int restarts = 0;
    int undos = 0;
    std::size_t renumbered_edits = 0;
    std::size_t snapshot_rejoins() const { return live_.snapshot_rejoins; }
    std::size_t delta_rejoins() const { return live_.delta_rejoins; }

private:
    struct Edit {
        std::size_t slot;
        std::uint64_t session;
        std::uint32_t client;
        std::uint64_t batch;
    };
    std::vector<Edit> edits_;
    std::size_t back_in_ = 14;
    using EditKey = std::tuple<std::size_t, std::uint64_t, std::uint64_t>;  // slot, session, batch
    static EditKey key(const Edit& e) { return {e.slot, e.session, e.batch}; }
    std::map<EditKey, Edit> replayed_;
    std::set<EditKey> held_;

    // What each guest had waiting before a step, to follow its edits to the ids they go out under.
    struct Waiting {
        std::uint64_t session = 0;
        std::uint64_t next_batch = 0;
        std::vector<std::pair<std::uint64_t, BatchOrigin>> pending;
        // Only when a new session's welcome is next: the batches and the document they were made on.
        std::vector<std::vector<ChangeOp>> changes;
        std::optional<CollabDoc> server;
    };
    std::vector<Waiting> watch() const {
        std::vector<Waiting> out;
        for (const auto& g : live_.guests) {
            Waiting& w = out.emplace_back(Waiting{g.replica.session, g.replica.next_batch, {}, {}, std::nullopt});
            const auto* welcome = g.down.empty() ? nullptr : std::get_if<Welcome>(&g.down.front());
            const bool restart_next = welcome && welcome->session != g.replica.session;
            if (restart_next) w.server = g.replica.server;
            for (const PendingBatch& b : g.replica.pending) {
                w.pending.emplace_back(b.batch_id, b.origin);
                if (restart_next) w.changes.push_back(b.changes);
            }
        }
        return out;
    }
    static bool waiting(const ClientReplica& r, std::uint64_t id) {
        return std::ranges::any_of(r.pending, [&](const PendingBatch& b) { return b.batch_id == id; });
    }
    // An edit a restarted session no longer sends counts as held only when its changes, made in
    // order on the new document after those waiting before it, leave it unchanged. Each step keeps
    // the ordering keys the diff gives, as the batches sent again carry them, and places moved
    // layers as the user did.
    void note_held(std::size_t s, const Waiting& w) {
        const ClientReplica& r = live_.guests[s].replica;
        if (w.changes.size() != w.pending.size() || !w.server) {
            ADD_FAILURE() << "guest " << s << " changed session without a welcome at the head of its queue";
            return;
        }
        CollabDoc doc = r.server;
        CollabDoc meant = *w.server;
        // The new document with what the restart sent again of the batches before each one: where an
        // edit was dropped, a later one of the same guest may still change the same layer (delete it).
        CollabDoc resent = r.server;
        for (std::size_t i = 0; i < w.pending.size(); ++i) {
            const auto again = std::ranges::find(r.pending, w.pending[i].first, &PendingBatch::batch_id);
            if (again == r.pending.end() && w.pending[i].second == BatchOrigin::edit && holds(resent, w.changes[i]))
                held_.insert({s, w.session, w.pending[i].first});
            if (again != r.pending.end()) (void)collab_apply_changes(resent, again->changes, true);
            CollabDoc next = doc;
            (void)collab_apply_changes(next, w.changes[i], true);
            (void)collab_apply_changes(meant, w.changes[i], true);
            replica_place_as_meant(next.doc, meant.doc, w.changes[i]);
            auto diff = collab_diff_doc(doc, next.doc);
            if (!diff) continue;  // the restart counts it as not kept
            const auto [id, origin] = w.pending[i];
            // This model skips the restart's give-way rule, so it can drift from what the replica
            // rebuilt; an edit whose values the restarted document already holds was kept, not lost.
            if (origin == BatchOrigin::edit && !waiting(r, id) && (diff->changes.empty() || holds(r.local, w.changes[i])))
                held_.insert({s, w.session, id});
            doc = std::move(diff->store);
        }
    }
    static bool holds(const CollabDoc& doc, const std::vector<ChangeOp>& changes) {
        CollabDoc onto = doc;
        if (auto applied = collab_apply_changes(onto, changes, true); !applied || applied->skipped > 0) return false;
        const auto diff = collab_diff_doc(doc, onto.doc);
        return diff && diff->changes.empty();
    }
    bool watched(const std::function<bool()>& act) {
        const auto before = watch();
        const bool moved = act();
        note_moves(before);
        return moved;
    }

    void note_moves(const std::vector<Waiting>& before) {
        for (std::size_t s = 0; s < live_.guests.size(); ++s) {
            const ClientReplica& r = live_.guests[s].replica;
            const Waiting& w = before[s];
            const auto waiting_now = [&](std::uint64_t id) { return waiting(r, id); };
            if (r.session != w.session) {
                // A guest whose session restarted under it sends what was waiting again under the same ids.
                for (const auto& [id, origin] : w.pending)
                    if (origin == BatchOrigin::edit && waiting_now(id))
                        replayed_[{s, w.session, id}] = Edit{s, r.session, r.client_id, id};
                note_held(s, w);
                continue;
            }
            // A refused undo retried at the head gives everything waiting new ids, in order.
            const std::size_t n = w.pending.size();
            if (n == 0 || r.pending.size() < n) continue;
            bool renumbered = true;
            for (std::size_t i = 0; i < n && renumbered; ++i)
                renumbered = r.pending[i].batch_id >= w.next_batch && r.pending[i].origin == w.pending[i].second &&
                             !waiting_now(w.pending[i].first);
            if (!renumbered) continue;
            for (std::size_t i = 0; i < n; ++i)
                if (w.pending[i].second == BatchOrigin::edit) {
                    replayed_[{s, w.session, w.pending[i].first}] = Edit{s, r.session, r.client_id, r.pending[i].batch_id};
                    ++renumbered_edits;
                }
        }
        note_notices(before);
    }
    std::set<std::tuple<std::size_t, std::uint64_t, std::uint64_t>> refused_;  // slot, session, batch
    std::vector<std::size_t> notices_seen_ = std::vector<std::size_t>(8, 0);
    std::size_t restart_losses_ = 0;

    void note_notices(const std::vector<Waiting>& before) {
        for (std::size_t s = 0; s < live_.guests.size(); ++s) {
            const auto& notices = live_.guests[s].replica.notices;
            for (std::size_t i = notices_seen_[s]; i < notices.size(); ++i) {
                if (const auto* r = std::get_if<NoticeRejected>(&notices[i]))
                    refused_.emplace(s, before[s].session, r->batch_id);
                else
                    restart_losses_ += std::get<NoticeRestarted>(notices[i]).count;
            }
            notices_seen_[s] = notices.size();
        }
    }

    std::mt19937 rng_;
    std::mt19937 side_rng_;  // choices added later draw here, so the main stream's runs stay as they were
    test::LiveHarness live_;
    std::set<NodeId> handed_out_;
    std::uint64_t next_session_ = test::kSession + 1;

    static Document start_doc() {
        Document d = doc_new_document("Sim");
        const NodeId page = d.pages.at(0);
        const NodeId fit = *doc_create_node(d, page, FrameKind{}, "fit", 0, 0, 100, 100);
        (void)doc_create_node(d, fit, RectangleKind{}, "R", 0, 0, 10, 20);
        (void)doc_add_page(d, "Second");
        return d;
    }
    static HubLimits limits() {
        HubLimits l;
        l.max_history_batches = 12;
        return l;
    }

    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

    static std::vector<NodeId> layers(const Document& d) {
        std::vector<NodeId> out;
        for (auto [id, ref] : d.nodes)
            if (ref->parent) out.push_back(id);
        return out;
    }
    static std::vector<NodeId> boxes(const Document& d) {
        std::vector<NodeId> out;
        for (auto [id, ref] : d.nodes)
            if (doc_kind_is_container(ref->kind)) out.push_back(id);
        return out;
    }

    // Ids are unique across restarts of the hub too: a new session never hands out an old client's id
    // space, also one whose layers are all gone.
    void note_created(const Document& before, const Document& after) {
        std::set<NodeId>& given = handed_out_;
        for (auto [id, ref] : after.nodes) {
            if (doc_node(before, id)) continue;
            if (!given.insert(id).second) ADD_FAILURE() << "layer id " << id << " handed out twice";
        }
    }

    void edit_document(Document& d, const std::string& author) {
        const auto all = layers(d);
        const auto containers = boxes(d);
        switch (pick(9)) {
        case 0:
        case 1: {
            const NodeId parent = containers[pick(containers.size())];
            const bool frame = pick(3) == 0;
            NodeKind kind = frame ? NodeKind(FrameKind{}) : NodeKind(RectangleKind{});
            (void)doc_create_node(d, parent, std::move(kind), frame && pick(2) ? "fit" : "L", 1, 2,
                                  static_cast<double>(10 + pick(90)), static_cast<double>(10 + pick(90)));
            break;
        }
        case 2:
            if (!all.empty()) {
                Node* n = doc_node_mut_opt(d, all[pick(all.size())]);
                n->opacity = static_cast<float>(pick(10)) / 10.0f;
                n->width = static_cast<double>(1 + pick(200));
            }
            break;
        case 3:
            if (!all.empty()) (void)doc_move_node_local(d, all[pick(all.size())], containers[pick(containers.size())], pick(3));
            break;
        case 4:
            if (!all.empty()) (void)doc_reorder_node(d, all[pick(all.size())], pick(4));
            break;
        case 5:
            if (!all.empty()) (void)doc_remove_node(d, all[pick(all.size())]);
            break;
        case 6: {
            auto& styles = d.styles.mut();
            if (!styles.empty() && pick(2)) {
                styles[pick(styles.size())].name = "Renamed " + std::to_string(pick(100));
            } else {
                Style s;
                s.id = doc_new_style_id(d);
                s.name = "Style";
                s.kind = StylePaint{{doc_solid_paint(Color{0.5f, 0.5f, 0.5f, 1})}};
                d.styles.mut().push_back(std::move(s));
            }
            break;
        }
        case 7: {
            // Resolving is anyone's; editing a thread's first message only its author's.
            Message m;
            m.author = author;
            m.text = "Note";
            if (!d.comments->empty() && pick(2)) {
                auto& c = d.comments.mut();
                Comment& t = c[pick(c.size())];
                switch (std::uniform_int_distribution<int>(0, 2)(side_rng_)) {
                case 0: t.resolved = !t.resolved; break;
                case 1: t.replies.push_back(std::move(m)); break;
                default: t.message.text = "Edited by " + author; break;
                }
            } else {
                Comment c;
                c.id = doc_new_comment_id(d);
                c.page = d.pages.front();
                c.message = std::move(m);
                d.comments.mut().push_back(std::move(c));
            }
            break;
        }
        default:
            if (!all.empty()) doc_node_mut_opt(d, all[pick(all.size())])->name = pick(2) ? "fit" : "plain";
            break;
        }
    }

    void step() {
        const std::size_t s = pick(live_.guests.size());
        const std::size_t roll = pick(1000);
        if (roll < 300) {
            const Document before = live_.replica(s).local.doc;
            const std::uint64_t next = live_.replica(s).next_batch;
            live_.edit(s, [&](Document& d) { edit_document(d, "G" + std::to_string(s)); }, pick(5) ? std::optional<std::string>("Edit") : std::nullopt);
            note_created(before, live_.replica(s).local.doc);
            const ClientReplica& r = live_.replica(s);
            if (!r.pending.empty() && r.pending.back().origin == BatchOrigin::edit && r.pending.back().batch_id >= next)
                edits_.push_back({s, r.session, r.client_id, r.pending.back().batch_id});
        } else if (roll < 360) {
            ++undos;
            live_.undo(s, pick(3) == 0);
        } else if (roll < 650) {
            live_.deliver_up(s);
        } else if (roll < 970) {
            live_.deliver_down(s);
        } else if (roll < 985) {
            live_.disconnect(s);
        } else if (roll < 999) {
            if (roll < 985 + back_in_) live_.reconnect(s);
        } else {
            ++restarts;
            live_.restart_hub(next_session_++);
        }
    }
};

int simulation_steps() {
    if (const char* env = std::getenv("ZELTO_SIMULATION_STEPS")) return std::max(1, std::atoi(env));
    return 2000;
}

// ZELTO_SIMULATION_SEED runs one seed alone, one of the test's own or any other.
std::vector<std::uint32_t> simulation_seeds(std::vector<std::uint32_t> own) {
    if (const char* only = std::getenv("ZELTO_SIMULATION_SEED"))
        return {static_cast<std::uint32_t>(std::strtoul(only, nullptr, 10))};
    return own;
}

// Guests away for many steps at a time: the hub's history runs past them and they come back by
// snapshot with long queues of their own.
TEST(LiveSimulation, GuestsConvergeAcrossLongCuts) {
    for (std::uint32_t seed : simulation_seeds({11, 12, 13, 14})) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Simulation sim(seed, 4, 2);
        sim.run(simulation_steps());
        sim.expect_converged();
        const auto f = sim.fates();
        std::printf("long cuts, seed %u: %zu edits, %zu sequenced (%zu of them held by a restarted session), %zu refused "
                    "with a reason, %zu dropped by restarts, %zu lost silently, %zu snapshot rejoins, %zu edits renumbered "
                    "by a retried undo\n",
                    seed, f.edits, f.sequenced, f.held, f.refused, f.dropped_by_restarts, f.silent, sim.snapshot_rejoins(),
                    sim.renumbered_edits);
        EXPECT_EQ(f.silent, 0U);
        EXPECT_EQ(f.sequenced + f.refused + f.dropped_by_restarts, f.edits);
    }
}

TEST(LiveSimulation, GuestsConvergeOnTheHubsDocument) {
    std::size_t snapshots = 0, deltas = 0;
    int restarts = 0;
    for (std::uint32_t seed : simulation_seeds({1, 2, 3})) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Simulation sim(seed, 4);
        sim.run(simulation_steps());
        sim.expect_converged();
        const auto f = sim.fates();
        std::printf("seed %u: %zu edits, %zu sequenced (%zu of them held by a restarted session), %zu refused with a "
                    "reason, %zu dropped by restarts, %zu lost silently\n",
                    seed, f.edits, f.sequenced, f.held, f.refused, f.dropped_by_restarts, f.silent);
        EXPECT_EQ(f.silent, 0U);
        EXPECT_EQ(f.sequenced + f.refused + f.dropped_by_restarts, f.edits);
        EXPECT_GT(sim.undos, 0);
        snapshots += sim.snapshot_rejoins();
        deltas += sim.delta_rejoins();
        restarts += sim.restarts;
    }
    // The seeds take every way back in.
    EXPECT_GT(snapshots, 0U);
    EXPECT_GT(deltas, 0U);
    EXPECT_GT(restarts, 0);
}

}  // namespace
}  // namespace zelto
