// Control-channel scripts of pointer gestures: a click selects, drags move and duplicate, the
// Rectangle tool draws by drag and by click, a marquee selects; the pen, the pencil, the colour pick
// and a shape-builder sweep. Each step is checked in process, and the runner answers the same lines
// identically.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "current_tab_tools.hpp"
#include "wiring/tests/control_script.hpp"
#include "engine_test_support.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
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
    EXPECT_FALSE(tool_state_busy(e.tools()));
    script.expect_runner_agrees("pointer");
}

std::string fill_hex(const Engine& e, NodeId id) {
    const Node* n = doc_node(*e.active_tab()->document, id);
    if (!n || n->fills().empty()) return "none";
    const auto* solid = std::get_if<SolidPaint>(&n->fills().front().kind);
    return solid ? doc_color_hex(solid->color) : "not solid";
}

TEST(PointerScript, PenPencilPickAndSweepThroughTheControlChannel) {
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript script(e);
    auto result = [](const Json& r) { return r.contains("result") ? r["result"] : Json(); };

    // The pen: three clicks and a fourth on the first anchor close a filled path, one step "Pen".
    script.execute("tool.set", R"({"tool":"pen"})");
    for (const char* at : {R"({"x":0,"y":0})", R"({"x":100,"y":0})", R"({"x":100,"y":100})"})
        script.request("ui.pointer", at);
    ASSERT_TRUE(e.tools().pen_path);
    script.request("ui.pointer", R"({"x":2,"y":1})");
    EXPECT_FALSE(e.tools().pen_path) << "closing ends the path";
    ASSERT_EQ(page_layers(e).size(), 1u);
    const NodeId pen = page_layers(e).at(0);
    EXPECT_TRUE(doc_node(*e.active_tab()->document, pen)->is<VectorKind>());
    EXPECT_EQ(fill_hex(e, pen), "#D9D9D9");
    test::expect_box(box_of(e, pen), {0, 0, 100, 100}, "pen path", 1e-6);
    EXPECT_EQ(engine_undo_labels(e, 1), std::vector<std::string>{"Pen"});

    // The pencil: a drag with pressure draws a stroked vector, one step, and stays the pencil.
    script.execute("tool.set", R"({"tool":"pencil"})");
    Json r = script.request("ui.pointer",
                            R"({"x":300,"y":0,"kind":"drag","to":[400,50],"steps":20,"pressure":0.2,"pressureTo":1})");
    EXPECT_EQ(result(r)["tool"], "pencil");
    ASSERT_EQ(page_layers(e).size(), 2u);
    const NodeId stroke = page_layers(e).at(1);
    const Node* sn = doc_node(*e.active_tab()->document, stroke);
    EXPECT_EQ(sn->name, "Vector");
    EXPECT_TRUE(sn->fills().empty());
    EXPECT_EQ(sn->strokes().size(), 1u);
    EXPECT_TRUE(sn->stroke().width_profile) << "the pressures make a width profile";
    test::expect_box(box_of(e, stroke), {300, 0, 400, 50}, "pencil stroke", 1e-6);
    EXPECT_EQ(engine_undo_labels(e, 1), std::vector<std::string>{"Create layer"});

    // Pick colour: the red square's colour goes onto the selected pen path.
    script.execute("node.create", R"({"type":"rectangle","x":600,"y":0,"width":100,"height":100})");
    const NodeId red = page_layers(e).back();
    script.execute("node.set", "{\"id\":" + std::to_string(red) + R"(,"props":{"fills":["#FF0000"]}})");
    script.execute("select.set", "{\"ids\":[" + std::to_string(pen) + "]}");
    script.execute("tool.set", R"({"tool":"eyedropper"})");
    r = script.request("ui.pointer", R"({"x":650,"y":50})");
    EXPECT_EQ(result(r)["tool"], "move");
    EXPECT_EQ(fill_hex(e, pen), "#FF0000");
    EXPECT_EQ(e.notice(), "Picked #FF0000");

    // A shape-builder sweep over two overlapping squares merges them into one shape.
    script.execute("node.create", R"({"type":"rectangle","x":1000,"y":0,"width":100,"height":100})");
    const NodeId left = page_layers(e).back();
    script.execute("node.create", R"({"type":"rectangle","x":1050,"y":0,"width":100,"height":100})");
    const NodeId right = page_layers(e).back();
    script.execute("select.set", "{\"ids\":[" + std::to_string(left) + "," + std::to_string(right) + "]}");
    script.execute("tool.set", R"({"tool":"shapeBuilder"})");
    const std::size_t before = page_layers(e).size();
    r = script.request("ui.pointer", R"({"x":1020,"y":50,"kind":"drag","to":[1130,50],"steps":10})");
    EXPECT_EQ(result(r)["tool"], "shapeBuilder");
    EXPECT_EQ(page_layers(e).size(), before - 1) << "two squares become one shape";
    const NodeId merged = page_layers(e).back();
    test::expect_box(box_of(e, merged), {1000, 0, 1150, 100}, "merged", 1e-6);
    EXPECT_EQ(engine_undo_labels(e, 1), std::vector<std::string>{"Merge regions"});
    EXPECT_FALSE(tool_state_busy(e.tools()));
    script.expect_runner_agrees("pointer_tools");
}

}  // namespace
}  // namespace zelto
