// Vector edit mode driven by pointer gestures through the control channel: a double click on a
// selected rectangle enters, then a point drag, an Alt drag on a segment, a Command drag, pen clicks,
// a cut drag and a paint drag, each one undo step read back with vector.edit.state; the runner
// answers the same lines identically.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "current_tab_tools.hpp"
#include "wiring/tests/control_script.hpp"
#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto {
namespace {

TEST(VecPointerScript, EditingARectangleByThePointer) {
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    e.active_tab()->viewport.snap_objects = false;
    e.active_tab()->viewport.snap_pixel = false;
    test::ControlScript script(e);
    auto result = [](const Json& r) { return r.contains("result") ? r["result"] : Json(); };
    auto state = [&] { return result(script.execute("vector.edit.state", "{}")); };
    auto vertex = [&](std::size_t i) { return state()["overlay"]["vertices"].at(i); };
    auto last_label = [&] { return engine_undo_labels(e, 1).at(0); };
    auto pointer = [&](const std::string& params) {
        const Json r = script.request("ui.pointer", params);
        EXPECT_FALSE(r.contains("error")) << params << " " << r.dump();
    };

    script.execute("node.create", R"({"type":"rectangle","x":100,"y":100,"width":200,"height":100})");
    pointer(R"({"x":150,"y":150})");
    pointer(R"({"x":150,"y":150,"kind":"double"})");
    ASSERT_EQ(state()["tool"], "move");
    EXPECT_EQ(state()["overlay"]["vertices"].size(), 4u);
    EXPECT_EQ(last_label(), "Edit vector");
    std::size_t steps = e.active_tab()->undo.size();

    // The top-left corner dragged 40 to the right: "Move points".
    pointer(R"({"x":100,"y":100,"kind":"drag","to":[140,100],"steps":4})");
    EXPECT_EQ(vertex(0), Json::array({140.0, 100.0}));
    EXPECT_EQ(last_label(), "Move points");
    EXPECT_EQ(e.active_tab()->undo.size(), ++steps);

    // Alt on the bottom edge adds a point and drags it down: "Add point".
    pointer(R"({"x":200,"y":200,"kind":"drag","to":[200,230],"alt":true})");
    EXPECT_EQ(state()["overlay"]["vertices"].size(), 5u);
    EXPECT_EQ(last_label(), "Add point");
    EXPECT_EQ(e.active_tab()->undo.size(), ++steps);

    // Command bends the right edge through the pointer: "Bend".
    pointer(R"({"x":300,"y":150,"kind":"drag","to":[330,150],"cmd":true})");
    EXPECT_EQ(last_label(), "Bend");
    EXPECT_EQ(e.active_tab()->undo.size(), ++steps);
    bool curved = false;
    const NodeId layer = state()["id"].get<NodeId>();
    for (const Segment& s : doc_node(*e.active_tab()->document, layer)->as<VectorKind>()->network.segments)
        if (s.ta != Point{0, 0} || s.tb != Point{0, 0}) curved = true;
    EXPECT_TRUE(curved);

    // The pen: a click on a point makes it the open end, a click on nothing adds a point there.
    script.execute("vector.edit.tool", R"({"tool":"pen"})");
    pointer(R"({"x":140,"y":100})");
    EXPECT_EQ(state()["overlay"]["anchor"], 0);
    pointer(R"({"x":140,"y":20})");
    EXPECT_EQ(state()["overlay"]["vertices"].size(), 6u);
    EXPECT_EQ(last_label(), "Pen");
    EXPECT_EQ(e.active_tab()->undo.size(), ++steps);
    script.execute("vector.edit.penEnd", "{}");

    // The cut tool across the new open stroke: "Cut" (the piece that comes apart is a layer of its own).
    script.execute("vector.edit.tool", R"({"tool":"cut"})");
    pointer(R"({"x":120,"y":60,"kind":"drag","to":[160,60]})");
    EXPECT_EQ(last_label(), "Cut");
    EXPECT_EQ(e.active_tab()->undo.size(), ++steps);
    EXPECT_EQ(doc_node(*e.active_tab()->document, e.active_tab()->page)->children.size(), 2u);

    // The paint bucket inside the closed outline: "Paint bucket".
    script.execute("vector.edit.tool", R"({"tool":"paint"})");
    pointer(R"({"x":200,"y":150,"kind":"drag","to":[210,150]})");
    EXPECT_EQ(last_label(), "Paint bucket");
    EXPECT_EQ(e.active_tab()->undo.size(), ++steps);

    // Each step undoes on its own, back to the entry.
    for (const char* label : {"Paint bucket", "Cut", "Pen", "Bend", "Add point", "Move points"}) {
        EXPECT_EQ(last_label(), label);
        script.execute("edit.undo", "{}");
    }
    EXPECT_EQ(last_label(), "Edit vector");
    script.expect_runner_agrees("vec_pointer");
}

}  // namespace
}  // namespace zelto
