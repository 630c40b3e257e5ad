// Seeded random sessions through the executor: every command, failing ones included, leaves the
// history so that undoing everything and redoing everything passes through exactly the states the
// session went through, layer by layer.
#include <gtest/gtest.h>

#include <random>

#include "current_tab_tools.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/undo.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::args_of;

// Every layer's description, in id order, with the pages' own.
Json describe(const Document& doc) {
    Json out = Json::array();
    for (const auto& [id, ref] : doc.nodes)
        if (ref) out.push_back(dev_inspect_node(doc, id, 0));
    return out;
}

// Every random choice in a session is drawn from this one generator, so a seed replays the same
// commands only while the order and number of the draws stay the same. Adding a draw anywhere
// changes everything after it.
struct Session {
    Engine e = engine_new_with_document(new_empty_document("Doc"));
    std::mt19937 rng;
    explicit Session(unsigned seed) : rng(seed) {}

    DocTab& tab() { return e.tabs().at(0); }
    // Gives 0 to n - 1. n must be above zero, since the remainder by zero is undefined, which is
    // why callers check for an empty page first. The plain remainder also keeps a seed's choices
    // alike across standard libraries, which a standard distribution would not.
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    // Multiples of 10 from 0 to 390, coarse enough that layers often share a coordinate.
    double coord() { return static_cast<double>(pick(40)) * 10; }

    // Ids of the layers on the current page, below it too.
    std::vector<NodeId> layers() {
        std::vector<NodeId> out;
        for (NodeId id : doc_subtree_ids(*tab().document, tab().page))
            if (id != tab().page) out.push_back(id);
        return out;
    }
    // A few layers (sometimes none, sometimes one that is gone).
    Json some() {
        const auto all = layers();
        Json ids = Json::array();
        // Zero to three picks, each from the full list, so the same id can come up twice.
        const int n = pick(4);
        for (int i = 0; i < n && !all.empty(); ++i) ids.push_back(Json(all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))]));
        if (pick(12) == 0) ids.push_back(Json(999'999u));
        return args_of({{"ids", ids}});
    }
    Json one() {
        const auto all = layers();
        // On an empty page the command still runs, with an id that names no layer.
        if (all.empty()) return args_of({{"id", 999'999u}});
        return args_of({{"id", all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))]}});
    }
    Json create() {
        static const char* kTypes[] = {"rect", "ellipse", "frame", "star", "line"};
        // Sizes run from 10 to 400, so no layer is created with a zero width or height.
        return args_of({{"type", kTypes[pick(5)]}, {"x", coord()}, {"y", coord()}, {"width", 10 + coord()},
                        {"height", 10 + coord()}});
    }

    // One random command with its arguments.
    std::pair<std::string, Json> next() {
        switch (pick(26)) {
            case 0:
            case 1:
            case 2: return {"node.create", create()};
            case 3: {
                Json a = one();
                a["x"] = coord();
                a["opacity"] = pick(2) ? 0.5 : 1.0;
                return {"node.set", a};
            }
            case 4: {
                Json a = one();
                // With just two names to choose from, a layer is often given the name it already
                // has, which tests a command that changes nothing.
                a["name"] = pick(2) ? "Same" : "Layer";
                return {"node.set", a};
            }
            case 5: return {"edit.delete", some()};
            case 6: return {"edit.duplicate", some()};
            case 7: return {"object.group", some()};
            case 8: return {"object.ungroup", some()};
            case 9: return {"object.frameSelection", some()};
            case 10: return {"align.left", some()};
            case 11: return {"align.bottom", some()};
            case 12: return {"distribute.horizontal", some()};
            case 13: return {"object.mask", some()};
            case 14: return {"object.releaseMask", some()};
            case 15: return {"bool.union", some()};
            case 16: return {"bool.subtract", some()};
            case 17: return {"vector.flatten", some()};
            case 18: return {"vector.outlineStroke", some()};
            case 19: return {"layout.add", some()};
            case 20: return {"layout.remove", some()};
            case 21: return {"arrange.tidy", some()};
            case 22: {
                Json a = some();
                a["regions"] = Json::array({0});
                return {pick(2) ? "shapeBuilder.merge" : "shapeBuilder.remove", a};
            }
            case 23: {
                // The nudge names no ids and works on the selection, so that is set here, directly
                // and not as a command of the session.
                engine_set_selection(e, some()["ids"].get<std::vector<NodeId>>());
                // dx is -1, 0 or 1, while dy stays 1 so that the offset is never zero.
                return {"transform.nudge", args_of({{"dx", pick(3) - 1}, {"dy", 1}})};
            }
            case 24: {
                // A batch that fails at its last step now and then.
                Json steps = Json::array();
                for (int i = 0; i < 3; ++i) steps.push_back(args_of({{"command", "node.create"}, {"params", create()}}));
                // The three creates come before the failing step, so the whole batch has to leave
                // no trace of them.
                if (pick(3) == 0) steps.push_back(args_of({{"command", "node.set"}, {"params", args_of({{"id", 999'999u}})}}));
                return {"command.batch", args_of({{"commands", steps}})};
            }
            default: return {"node.set", args_of({{"id", 999'999u}, {"x", 1}})};
        }
    }
};

TEST(CommandHistoryProperty, UndoAllAndRedoAllPassThroughEveryState) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Session s(seed);
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(s.e.execute("node.create", s.create()));
        // Forgets the four setup layers' steps, so that an empty history matches states[0]. From
        // here on the undo depth is states.size() - 1.
        s.tab().undo.clear();
        std::vector<Json> states{describe(*s.tab().document)};
        int failed = 0;
        for (int step = 0; step < 300; ++step) {
            // Drawn before the depths and the document are read, because choosing a nudge already
            // changes the selection.
            const auto [command, args] = s.next();
            const auto [undo_before, redo_before] = engine_undo_depths(s.e);
            const DocPtr before = s.tab().document;
            const auto r = s.e.execute(command, args);
            const auto [undo_after, redo_after] = engine_undo_depths(s.e);
            const Json now = describe(*s.tab().document);
            const std::string what = fmt::format("seed {} step {}: {} {}", seed, step, command, args.dump());
            if (!r) {
                ++failed;
                EXPECT_EQ(s.tab().document, before) << what;
                EXPECT_EQ(undo_after, undo_before) << what;
            }
            if (undo_after == undo_before + 1) {
                // A recorded step changed something.
                EXPECT_NE(now, states.back()) << what;
                states.push_back(now);
            } else {
                // Fatal, because any other change of depth would break the pairing of steps with
                // states. Failed commands come through here too, so their content is compared as
                // well.
                ASSERT_EQ(undo_after, undo_before) << what;
                EXPECT_EQ(now, states.back()) << what << ": changed without a step";
            }
        }
        // Guards against a session that passes because it hardly tried a failure or, below, hardly
        // recorded a step.
        EXPECT_GT(failed, 10) << seed;
        EXPECT_GT(states.size(), 100u) << seed;
        // With three states, k = 2 undoes to states[1] and k = 1 to states[0]; stopping at zero
        // keeps k - 1 from wrapping round.
        for (std::size_t k = states.size() - 1; k > 0; --k) {
            ASSERT_TRUE(engine_undo(s.e).value()) << seed << " undo to " << k - 1;
            ASSERT_EQ(describe(*s.tab().document), states[k - 1]) << seed << " undo to " << k - 1;
        }
        // With nothing left, undo has to answer false and not an error, on which value() would
        // throw.
        EXPECT_FALSE(engine_undo(s.e).value());
        for (std::size_t k = 1; k < states.size(); ++k) {
            ASSERT_TRUE(engine_redo(s.e).value()) << seed << " redo to " << k;
            ASSERT_EQ(describe(*s.tab().document), states[k]) << seed << " redo to " << k;
        }
        EXPECT_FALSE(engine_redo(s.e).value());
    }
}

}  // namespace
}  // namespace zelto
