// A control-channel script over the canvas tools' commands: layers made, tools chosen, marquee
// selections and the shape builder's mode, each step checked in process; the runner answers the
// same lines through a pipe identically.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wiring/tests/control_script.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {
namespace {

// One command with its arguments as JSON text. `check` may be null, in which case the loop still
// tests the undo count and, for a created layer, the reply.
struct Step {
    const char* command;
    const char* args;
    std::function<void(const Engine&, const Json& reply)> check;
};

// Returns a copy of the page's children in their order, so the list stays valid when later
// commands change the document.
std::vector<NodeId> tools_page_layers(const Engine& e) {
    const DocTab& tab = *e.active_tab();
    return doc_node(*tab.document, tab.page)->children;
}

// Two flags are compared because the mode and what the overlay shows can differ: after switching
// to the move tool the mode is still remove, but the overlay flag is false. The tool must also be
// idle after each command.
void expect_tool(const Engine& e, ToolKind tool, bool remove_mode, bool overlay_remove) {
    EXPECT_EQ(e.tools().active, tool);
    EXPECT_EQ(tool_snapshot(e, e.tabs().empty() ? 0 : e.tabs()[0].id)["tool"], std::string(tool_name(tool)));
    EXPECT_EQ(e.tools().builder_remove, remove_mode);
    EXPECT_EQ(e.tools().overlay.builder_remove, overlay_remove);
    EXPECT_FALSE(tool_state_busy(e.tools()));
}

// Turns positions in the page's layer list into the reply expected from a selection, so the steps
// need no fixed ids. `at` throws for a position that does not exist.
Json selection_of(const Engine& e, std::vector<std::size_t> which) {
    const auto layers = tools_page_layers(e);
    std::vector<NodeId> ids;
    for (std::size_t i : which) ids.push_back(layers.at(i));
    return Json{{"selection", test::ids(ids)}};
}

TEST(ToolsScript, ToolsSelectionsAndBuilderMode) {
    // A reply without a result becomes an empty value, so a failed command shows up as a mismatch
    // in the comparison.
    auto ok = [](const Json& r) { return r.contains("result") ? r["result"] : Json(); };
    // The steps share one engine and depend on their order. Layer 0 covers 0..100 both ways, layer
    // 1 starts at x 200 and layer 2 at y 300. The first box ends at 140 and holds layer 0. The
    // second, with `add`, spans x -10..290 and y -10..90: it touches layers 0 and 1, so 0 drops
    // out and 1 comes in. It cuts through layer 0, so partial cover is enough. The next box holds
    // all three, and the last, far away, clears the selection.
    const std::vector<Step> steps = {
        {"node.create", R"({"type":"rectangle","x":0,"y":0,"width":100,"height":100})", nullptr},
        {"node.create", R"({"type":"ellipse","x":200,"y":0,"width":50,"height":50})", nullptr},
        {"node.create", R"({"type":"rectangle","x":0,"y":300,"width":40,"height":40})", nullptr},
        {"tool.set", R"({"tool":"rectangle"})",
         [&](const Engine& e, const Json& r) {
             EXPECT_EQ(ok(r), json_parse(R"({"tool":"rectangle"})"));
             expect_tool(e, tool_kind::Rectangle, false, false);
         }},
        {"select.area", R"({"x":-10,"y":-10,"width":150,"height":150})",
         [&](const Engine& e, const Json& r) { EXPECT_EQ(ok(r), selection_of(e, {0})); }},
        // Added like a Shift marquee: what the box holds toggles.
        {"select.area", R"({"x":-10,"y":-10,"width":300,"height":100,"add":true})",
         [&](const Engine& e, const Json& r) { EXPECT_EQ(ok(r), selection_of(e, {1})); }},
        {"select.area", R"({"x":-10,"y":-10,"width":500,"height":500})",
         [&](const Engine& e, const Json& r) { EXPECT_EQ(ok(r), selection_of(e, {0, 1, 2})); }},
        {"select.area", R"({"x":1000,"y":1000,"width":5,"height":5})",
         [&](const Engine& e, const Json& r) { EXPECT_EQ(ok(r), selection_of(e, {})); }},
        {"tool.set", R"({"tool":"shapeBuilder"})",
         [&](const Engine& e, const Json&) { expect_tool(e, tool_kind::ShapeBuilder, false, false); }},
        {"shapeBuilder.mode", R"({"mode":"remove"})",
         [&](const Engine& e, const Json& r) {
             EXPECT_EQ(ok(r), json_parse(R"({"mode":"remove"})"));
             expect_tool(e, tool_kind::ShapeBuilder, true, true);
         }},
        {"shapeBuilder.mode", R"({"mode":"Remove"})",
         [&](const Engine& e, const Json& r) {
             // Mode names are matched by exact case, unlike the tool name `shapebuilder`, which is
             // accepted further down. The refused command leaves the earlier remove mode in place.
             EXPECT_EQ(r["error"], "invalid parameters for `shapeBuilder.mode`: mode: merge or remove");
             expect_tool(e, tool_kind::ShapeBuilder, true, true);
         }},
        // The mode outlives other tools; the overlay shows it only for the shape builder.
        {"tool.set", R"({"tool":"move"})",
         [&](const Engine& e, const Json&) { expect_tool(e, tool_kind::Move, true, false); }},
        {"tool.set", R"({"tool":"shapebuilder"})",
         [&](const Engine& e, const Json&) { expect_tool(e, tool_kind::ShapeBuilder, true, true); }},
        {"shapeBuilder.mode", R"({"mode":"merge"})",
         [&](const Engine& e, const Json&) { expect_tool(e, tool_kind::ShapeBuilder, false, false); }},
        {"tool.set", R"({"tool":"lasso"})",
         [&](const Engine& e, const Json& r) {
             // An unknown tool is an error and the shape builder stays active.
             EXPECT_EQ(r["error"], "invalid parameters for `tool.set`: unknown tool `lasso`");
             expect_tool(e, tool_kind::ShapeBuilder, false, false);
         }},
    };

    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript script(e);
    for (const Step& s : steps) {
        // Taken anew before each command, so a step is judged by its own effect on the undo list
        // and not by what came before.
        const auto undo_before = e.active_tab()->undo.size();
        const Json reply = script.execute(s.command, s.args);
        if (s.check) s.check(e, reply);
        // Only the layers made are undo steps; choosing tools and selecting are not.
        if (std::string_view(s.command) == "node.create") {
            // Stops the test when a layer could not be made, as the later steps refer to layers by
            // position; the message shows the raw reply.
            ASSERT_TRUE(reply.contains("result")) << script.replies().back();
            EXPECT_EQ(e.active_tab()->undo.size(), undo_before + 1);
        } else {
            EXPECT_EQ(e.active_tab()->undo.size(), undo_before) << s.command;
        }
    }
    // Refused commands and selections must not have added or removed layers.
    EXPECT_EQ(tools_page_layers(e).size(), 3u);
    script.expect_runner_agrees("tools");
}

}  // namespace
}  // namespace zelto
