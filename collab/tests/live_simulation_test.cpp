// A hub and several guests under random edits, undo and redo, deliveries interleaved across
// connections (never within one), lost connections, rejoins by Delta and by Snapshot (a short
// history forces some) and a restart of the hub. Once every queue is empty and every guest is back,
// every guest's server and local documents equal the hub's, all saw one order of batches, and no
// layer id was handed out twice, also across restarts. Longer runs: ZELTO_SIMULATION_STEPS=50000.
#include "live_fixture.hpp"

#include <cstdlib>
#include <random>

#include "zelto/document/entry_ids.hpp"

namespace zelto {
namespace {

class Simulation {
public:
    Simulation(std::uint32_t seed, std::size_t guests) : rng_(seed), side_rng_(seed), live_(start_doc(), limits()) {
        for (std::size_t i = 0; i < guests; ++i) live_.join("G" + std::to_string(i));
    }

    void run(int steps) {
        for (int i = 0; i < steps; ++i) step();
        for (std::size_t s = 0; s < live_.guests.size(); ++s) live_.reconnect(s);
        live_.drain();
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
    std::size_t snapshot_rejoins() const { return live_.snapshot_rejoins; }
    std::size_t delta_rejoins() const { return live_.delta_rejoins; }

private:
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
            live_.edit(s, [&](Document& d) { edit_document(d, "G" + std::to_string(s)); }, pick(5) ? std::optional<std::string>("Edit") : std::nullopt);
            note_created(before, live_.replica(s).local.doc);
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
            live_.reconnect(s);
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

TEST(LiveSimulation, GuestsConvergeOnTheHubsDocument) {
    std::size_t snapshots = 0, deltas = 0;
    int restarts = 0;
    for (std::uint32_t seed : {1U, 2U, 3U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Simulation sim(seed, 4);
        sim.run(simulation_steps());
        sim.expect_converged();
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
