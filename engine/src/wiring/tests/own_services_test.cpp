// Routines below the wiring that hold no engine of their own (a tab's sanitizer, the property applier,
// the tree comparison, the player's steps) take the services of the engine they run for: with one
// step of an engine's table replaced, that engine's step runs, not the build's.
#include <gtest/gtest.h>

#include <functional>

#include "engine_test_support.hpp"
#include "zelto/codec/dev_result_codec.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_build.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_context_wiring.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/proto/player.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {
namespace {

using test::args_of;

// What the replaced steps saw.
struct Seen {
    static inline int calls = 0;
    static inline const EngineServices* table = nullptr;
};

void settle_seen(DocTab&) { ++Seen::calls; }
CmdStatus style_link_seen(Document&, NodeId, std::string_view, const std::optional<std::string>&) {
    ++Seen::calls;
    return {};
}
std::vector<InspectSection> sections_seen(const Document&, NodeId) {
    ++Seen::calls;
    return {};
}
void bound_values_seen(Document&, const Document*, const std::vector<NodeId>*, const EngineServices& services,
                       EngineCaches&) {
    ++Seen::calls;
    Seen::table = &services;
}

struct OwnServices : test::EngineFixture {
    EngineServices& own() { return *engine_context(e).services(); }
    NodeId create(const char* type) {
        return run("node.create", args_of({{"type", type}, {"x", 0}, {"y", 0}, {"width", 100}, {"height", 100}}))["id"]
            .get<NodeId>();
    }
};

TEST_F(OwnServices, EachRoutineCallsTheStepOfItsEnginesTable) {
    struct Case {
        const char* path;
        std::function<void(EngineServices&)> replace;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"the sanitizer of a tab made before the step was replaced",
         [](EngineServices& s) { s.vec_session_settle = settle_seen; },
         [&] {
             tab().vector_edit = VectorEditSession{};
             engine_set_selection(tab(), {});
         }},
        {"the sanitizer of a tab made with another table, then added",
         [](EngineServices& s) { s.vec_session_settle = settle_seen; },
         [&] {
             DocTab made;
             made.document = doc_share(new_empty_document("Two"));
             made.services = &engine_build_services();
             DocTab& added = engine_add_tab(e, std::move(made));
             added.vector_edit = VectorEditSession{};
             engine_set_selection(added, {});
         }},
        {"a style link of node.set", [](EngineServices& s) { s.style_apply_to_node = style_link_seen; },
         [&] {
             const NodeId r = create("rectangle");
             // The build's step refuses a style the document lacks; the replaced one takes it.
             EXPECT_EQ(err("node.set", args_of({{"ids", ids({r})}, {"props", {{"fillStyle", "S:1"}}}})), "ok");
         }},
        {"the rows of dev.compare", [](EngineServices& s) { s.inspect_sections = sections_seen; },
         [&] {
             const NodeId f = create("frame");
             run("node.set", args_of({{"ids", ids({f})}, {"props", {{"devStatus", "readyForDev"}}}}));
             run("node.set", args_of({{"ids", ids({f})}, {"props", {{"name", "Changed"}}}}));
             ASSERT_EQ(run("dev.compare", args_of({{"id", f}}))["changed"], true);
         }},
        {"the player's fit to a screen", [](EngineServices& s) { s.var_apply_bound_values = bound_values_seen; },
         [&] {
             const NodeId f = create("frame");
             Document played = doc();
             Seen::calls = 0;  // the pass of the command that made the frame
             proto_fit_layer_to_screen(played, f, 300, 200, own());
             EXPECT_EQ(doc_node(played, f)->width, 300);
         }},
        {"the player's change of mode", [](EngineServices& s) { s.var_apply_bound_values = bound_values_seen; },
         [&] {
             const NodeId f = create("frame");
             Document played = doc();
             played.variables.mut().collections.push_back(Collection{"c1", "Theme", {{"m1", "Light"}}, std::nullopt});
             Seen::calls = 0;
             ASSERT_TRUE(doc_present_set_mode(played, f, "Theme", "m1", own()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        open(new_empty_document("Doc"));
        const EngineServices kept = own();
        c.replace(own());
        Seen::calls = 0;
        c.run();
        EXPECT_GT(Seen::calls, 0);
        own() = kept;
    }
}

// The pass hands the bound values the table it runs with, so their property keys link styles through
// the same engine's step.
TEST_F(OwnServices, TheBoundValuesOfAnEditGetTheEnginesTable) {
    own().var_apply_bound_values = bound_values_seen;
    Seen::calls = 0;
    Seen::table = nullptr;
    create("rectangle");
    EXPECT_GT(Seen::calls, 0);
    EXPECT_EQ(Seen::table, &own());
}

}  // namespace
}  // namespace zelto
