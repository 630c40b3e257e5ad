// A control-channel script of pointer gestures: a click selects, drags move and duplicate, the
// Rectangle tool draws by drag and by click, a marquee selects; each step checked in process, and
// the runner answers the same lines identically.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_script.hpp"
#include "engine_test_support.hpp"
#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto {
namespace {

std::vector<NodeId> page_layers(const Engine& e) {
    const DocTab& tab = *e.active_tab();
    return doc_node(*tab.document, tab.page)->children;
}

Rect box_of(const Engine& e, NodeId id) { return *doc_node_world_bounds(*e.active_tab()->document, id); }

TEST(PointerScript, GesturesThroughTheControlChannel) {
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript script(e);
    auto result = [](const Json& r) { return r.contains("result") ? r["result"] : Json(); };
    script.execute("node.create", R"({"type":"rectangle","x":0,"y":0,"width":100,"height":100})");
    const NodeId a = page_layers(e).at(0);

    // A click selects the layer; nothing is an undo step.
    Json r = script.request("ui.pointer", R"({"x":50,"y":50})");
    EXPECT_EQ(result(r), (Json{{"selection", test::ids({a})}, {"tool", "move"}}));
    EXPECT_EQ(e.active_tab()->undo.size(), 1u);

    // A drag moves it by whole units, one step "Move".
    r = script.request("ui.pointer", R"({"x":50,"y":50,"kind":"drag","to":[250.4,80],"steps":4})");
    EXPECT_EQ(result(r)["selection"], test::ids({a}));
    test::expect_box(box_of(e, a), {200, 30, 300, 130}, "moved");
    EXPECT_EQ(engine_undo_labels(e, 1), std::vector<std::string>{"Move"});

    // Alt duplicates: the copy is selected, the original stays.
    r = script.request("ui.pointer", R"({"x":250,"y":80,"kind":"drag","to":[250,380],"alt":true})");
    ASSERT_EQ(page_layers(e).size(), 2u);
    const NodeId copy = page_layers(e).at(1);
    EXPECT_EQ(result(r)["selection"], test::ids({copy}));
    test::expect_box(box_of(e, copy), {200, 330, 300, 430}, "copy");
    EXPECT_EQ(engine_undo_labels(e, 1), std::vector<std::string>{"Duplicate"});

    // The Rectangle tool: a drag draws, a click makes 100 × 100; each returns to Move.
    script.execute("tool.set", R"({"tool":"rectangle"})");
    r = script.request("ui.pointer", R"({"x":600,"y":600,"kind":"drag","to":[640,630]})");
    EXPECT_EQ(result(r)["tool"], "move");
    test::expect_box(box_of(e, page_layers(e).back()), {600, 600, 640, 630}, "drawn");
    script.execute("tool.set", R"({"tool":"rectangle"})");
    script.request("ui.pointer", R"({"x":800,"y":800})");
    test::expect_box(box_of(e, page_layers(e).back()), {800, 800, 900, 900}, "clicked");
    EXPECT_EQ(engine_undo_labels(e, 2), (std::vector<std::string>{"Rectangle", "Rectangle"}));

    // A marquee from empty canvas selects what it covers.
    r = script.request("ui.pointer", R"({"x":590,"y":590,"kind":"drag","to":[950,950]})");
    EXPECT_EQ(result(r)["selection"], test::ids({page_layers(e).at(2), page_layers(e).at(3)}));

    // Refusals come back as the request's error.
    r = script.request("ui.pointer", R"({"x":1,"y":1,"kind":"drag","to":[1]})");
    EXPECT_EQ(r["error"], "bad `to`");
    EXPECT_FALSE(tool_state_busy(e.tool));
    script.expect_runner_agrees("pointer");
}

}  // namespace
}  // namespace zelto
