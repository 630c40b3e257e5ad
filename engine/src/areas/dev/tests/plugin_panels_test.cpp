// Panels a plugin keeps open after a run: the instance of the run lives on with the panel, and each
// control's event calls it back as one undo step. The test plugin counts its runs in a global and
// does what the step of that number says, so a step only happens when the instance was kept.
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <map>

#include "areas/dev/tests/plugin_wat.hpp"
#include "engine_test_support.hpp"
#include "wiring/tests/control_script.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto {
namespace {

// What the plugin does on its n-th run, after setting its output to its input. A run of the command
// "quiet" does nothing and is not counted.
struct Step {
    std::string action;  // "show", "close", "edit", "trap", "fail" or "none"; "edit show" does both
    std::string panel;   // the panel's JSON for "show"
};

// Writes the module's text. Each step becomes an `if` on the run counter, and a counted run whose
// number isn't in `steps` just sets its output and returns 0. The texts go through `data` while
// the body is built, because its segments are put into the module at the end and must hold every
// text the body points to.
std::string panel_wat(const std::map<int, Step>& steps) {
    test::PluginWatData data;
    std::string body;
    // Turns a text into the pair of wasm constants, address and size, that the host's functions
    // take for a string.
    auto place = [&](std::string_view text) {
        const auto [where, size] = data.place(text);
        return fmt::format("(i32.const {}) (i32.const {})", where, size);
    };
    for (const auto& [n, step] : steps) {
        std::string then;
        // The search is for a substring, so one action can select several branches and "none"
        // selects no branch.
        const auto has = [&](std::string_view what) { return step.action.find(what) != std::string::npos; };
        // The result of `$call` is dropped, so the step goes on whatever the host answers. The two
        // `place` calls may run in either order; each placeholder still gets the address of its
        // own text.
        if (has("edit"))
            then += fmt::format("(drop (call $call {} {})) ", place("node.create"),
                                place(R"({"type":"rectangle","x":0,"y":0,"width":10,"height":10})"));
        if (has("show")) then += fmt::format("(drop (call $show {}))", place(step.panel));
        if (has("close")) then += "(call $close)";
        if (has("trap")) then += "unreachable";
        // Replaces the output set at the start and returns a status other than 0, which ends the
        // run as a failure with "not now" as its reason.
        if (has("fail")) then += fmt::format("(call $out {}) (return (i32.const 3))", place("not now"));
        body += fmt::format("    (if (i32.eq (global.get $n) (i32.const {})) (then {}))\n", n, then);
    }
    // The input is read into the second 64 KB page, from address 65536, so placed texts must lie
    // outside that page. `{"api":3,"command":"` is 20 characters, which puts the command's first
    // letter at 65536 + 20 = 65556, and 113 is `q`. The output is set before this test and the
    // counter raised after it, so "quiet" still answers but isn't counted, and the first counted
    // run is number 1.
    return fmt::format(R"((module
  (import "zelto" "call" (func $call (param i32 i32 i32 i32) (result i32)))
  (import "zelto" "reply_read" (func $read (param i32 i32) (result i32)))
  (import "zelto" "set_output" (func $out (param i32 i32)))
  (import "zelto" "ui_show" (func $show (param i32 i32) (result i32)))
  (import "zelto" "ui_close" (func $close))
  (memory (export "memory") 4)
  (global $n (mut i32) (i32.const 0))
{}  (func (export "zelto_run") (param i32) (result i32)
    (call $out (i32.const 65536) (call $read (i32.const 65536) (i32.const 65536)))
    ;; the command's first letter is byte 20 of the input, after its api and the command key
    (if (i32.eq (i32.load8_u (i32.const 65556)) (i32.const 113)) (then (return (i32.const 0))))
    (global.set $n (i32.add (global.get $n) (i32.const 1)))
{}    (i32.const 0)
  )
)
)",
                       data.segments, body);
}

// `size` has no default and `tone` has a lower-case one, so their first values are 0 and
// `#FF0000`. The button and the note have no entry among the values.
constexpr const char* kPanel =
    R"({"title": "", "controls": [{"name": "size", "type": "number", "max": 10}, {"name": "go", "type": "button", "label": "Go"},)"
    R"( {"name": "about", "type": "note", "label": "Hi"}, {"name": "tone", "type": "color", "default": "#ff0000"}]})";

struct PluginPanelEvents : test::EngineFixture {
    test::TempDir scratch{"zelto-plugin-panels"};
    // Gives each assembled module a file name of its own, since a test may install several.
    int modules = 0;

    // Installs the steps as plugin `id` named "Panels"; false without the assembler.
    bool install(const std::map<int, Step>& steps, std::string id = "panels") {
        const auto bytes = test::plugin_wat_assemble(scratch.path, fmt::format("m{}", modules++), panel_wat(steps));
        if (bytes.empty()) return false;
        Json args = Json::object();
        // Two commands are offered, so undo steps are titled with the command as well as the name.
        // `n` has a default, and the runs here pass no params, so the input shows it filled in as
        // 2. Doubled braces stand for single ones in the format string.
        args["manifest"] = json_parse(fmt::format(
            R"({{"id": "{}", "name": "Panels", "version": "1", "main": "p.wasm", "permissions": {{"access": "write"}},)"
            R"( "commands": [{{"id": "make", "label": "Make", "params": [{{"name": "n", "type": "number", "default": 2}}]}}, {{"id": "quiet", "label": "Quiet"}}]}})",
            id));
        args["wasm"] = base64_encode(bytes);
        run("plugin.import", args);
        return true;
    }
    // A null `value` is left out of the arguments altogether, which is all a button needs.
    Json event(std::string control, Json value = nullptr, std::string id = "panels") {
        Json args = Json{{"id", id}, {"control", control}};
        if (!value.is_null()) args["value"] = std::move(value);
        return run("plugin.event", args);
    }
    std::string event_error(std::string control, Json value = nullptr, std::string id = "panels") {
        Json args = Json{{"id", id}, {"control", control}};
        if (!value.is_null()) args["value"] = std::move(value);
        return fail("plugin.event", args);
    }
    // Without an id the command answers with the panel shown last, or null when none is open.
    Json ui(std::string id = "") { return run("plugin.ui", id.empty() ? Json::object() : Json{{"id", id}}); }
};

// A macro, because `GTEST_SKIP` returns from the function it stands in and has to leave the test
// itself, not a helper. It takes `...` because the commas inside the braces of a step map would
// split a single macro argument.
#define PANEL_PLUGIN_OR_SKIP(...) \
    if (!install(__VA_ARGS__)) GTEST_SKIP() << "wat2wasm is not installed"

TEST_F(PluginPanelEvents, ARunShowsAPanelWhoseEventsCallTheSameInstanceBack) {
    constexpr const char* kAgain =
        R"({"title": "Again", "controls": [{"name": "size", "type": "number", "max": 10}, {"name": "tone", "type": "color", "default": "#00ff00"}]})";
    // The run is number 1 and the three events below are numbers 2 to 4. Step 4 is reached only
    // when they all count in one instance's global.
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}, {4, {"show", kAgain}}});
    EXPECT_TRUE(ui().is_null());
    const Json shown = run("plugin.run", Json{{"id", "panels"}});
    const Json panel = shown["panel"];
    EXPECT_EQ(panel, ui("panels"));
    EXPECT_EQ(panel["plugin"], "panels");
    EXPECT_EQ(panel["command"], "make");
    EXPECT_EQ(panel["title"], "Panels") << "an empty title shows the plugin's name";
    ASSERT_EQ(panel["controls"].size(), 4u);
    EXPECT_EQ(panel["controls"][1], json_parse(R"({"name": "go", "label": "Go", "type": "button"})"));
    EXPECT_EQ(panel["values"], json_parse(R"({"size": 0, "tone": "#FF0000"})"));

    // A number beyond its maximum is stored and sent clamped; the input carries the run's params.
    const Json set = event("size", 25);
    const Json input = set["output"];
    EXPECT_EQ(input["event"], json_parse(R"({"control": "size", "value": 10})"));
    EXPECT_EQ(input["values"], json_parse(R"({"size": 10, "tone": "#FF0000"})"));
    EXPECT_EQ(input["command"], "make");
    EXPECT_EQ(input["params"], json_parse(R"({"n": 2})"));
    EXPECT_EQ(input["selection"], Json::array());
    EXPECT_EQ(set["plugin"], "panels");
    EXPECT_EQ(set["command"], "make");
    EXPECT_EQ(set["panel"]["values"]["size"], 10);

    // A button ignores any value and sends null; the values stay.
    const Json pressed = event("go", "loud");
    EXPECT_EQ(pressed["output"]["event"], json_parse(R"({"control": "go", "value": null})"));
    EXPECT_EQ(pressed["panel"]["values"], json_parse(R"({"size": 10, "tone": "#FF0000"})"));

    // The fourth run of the same instance shows the panel again: a field without a default keeps
    // what was set, one with a default is reset to it.
    const Json again = event("tone", "#123456");
    // The output was set before the step acted, so it still holds the colour just sent, while the
    // panel in the same reply is already the new one with its default.
    EXPECT_EQ(again["output"]["values"]["tone"], "#123456");
    EXPECT_EQ(again["panel"]["title"], "Again");
    EXPECT_EQ(again["panel"]["values"], json_parse(R"({"size": 10, "tone": "#00FF00"})"));
    EXPECT_EQ(run("plugin.list")["last"], json_parse(R"({"id": "panels", "command": "make"})"));
}

TEST_F(PluginPanelEvents, RefusalsChangeNothing) {
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}});
    // The parameters are checked before the panel is looked up: a missing `id` and then a missing
    // `control` are reported although no panel is open yet.
    EXPECT_EQ(fail("plugin.event", Json::object()),
              "invalid parameters for `plugin.event`: `id` required (the plugin whose panel is open)");
    EXPECT_EQ(fail("plugin.event", Json{{"id", "panels"}}),
              "invalid parameters for `plugin.event`: `control` required (a control's name)");
    EXPECT_EQ(event_error("size"), "invalid parameters for `plugin.event`: `panels` has no panel open");
    EXPECT_EQ(fail("plugin.close", Json::object()), "invalid parameters for `plugin.close`: `id` required");
    run("plugin.run", Json{{"id", "panels"}});
    const Json before = ui();
    // `about` is in the panel, but as a note it takes no events and is answered like a name that
    // doesn't exist.
    for (const char* name : {"about", "nothing", ""})
        EXPECT_EQ(event_error(name), fmt::format("invalid parameters for `plugin.event`: the panel has no control `{}`", name));
    EXPECT_EQ(event_error("tone", "red"), "invalid parameters for `plugin.event`: `tone` must be a hex colour like #FF5A5F");
    EXPECT_EQ(ui(), before);
    EXPECT_TRUE(tab().undo.empty());
}

TEST_F(PluginPanelEvents, AFailedCallBackDecidesThePanelsFateByItsKind) {
    struct Case {
        std::string action;
        bool open_after;
        std::string error;
    };
    const Case cases[] = {
        {"trap", false, "Panels: the plugin crashed: wasm `unreachable` instruction executed"},
        {"fail", true, "Panels: not now"},
        {"no document", false, "no open document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // "no document" is a state of the engine, made below with a tab index that doesn't exist,
        // so the plugin's own third step does nothing.
        const std::string action = c.action == "no document" ? "none" : c.action;
        // Importing again in each round gives a fresh instance whose counter starts at 0, and
        // closes a panel left open by the round before.
        PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}, {2, {"edit", ""}}, {3, {action, ""}}});
        run("plugin.run", Json{{"id", "panels"}});
        // An edit that succeeds comes first, so there is an undo step and a changed document which
        // the failing event must not take back with its own work.
        event("go");
        const DocPtr before = tab().document;
        const std::size_t depth = tab().undo.size();
        if (c.action == "no document") e.active = 7;
        EXPECT_EQ(event_error("size", 4), c.error);
        e.active = 0;
        EXPECT_EQ(tab().document, before);
        EXPECT_EQ(tab().undo.size(), depth);
        EXPECT_EQ(!ui("panels").is_null(), c.open_after);
        if (c.open_after) EXPECT_EQ(ui("panels")["values"]["size"], 4) << "the value set before the failure stays";
        else EXPECT_EQ(event_error("go"), "invalid parameters for `plugin.event`: `panels` has no panel open");
    }
}

TEST_F(PluginPanelEvents, EachEventIsOneUndoStepTitledAfterTheRun) {
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}, {2, {"edit", ""}}, {3, {"edit", ""}}, {4, {"close", ""}}});
    run("plugin.run", Json{{"id", "panels"}});
    EXPECT_TRUE(tab().undo.empty()) << "a run that only shows a panel changes nothing";
    event("go");
    event("go");
    ASSERT_EQ(tab().undo.size(), 2u);
    EXPECT_EQ(tab().undo.back().label, "Panels: Make");
    const DocPtr two = tab().document;
    // Undo and redo don't call the plugin, so the next event is still its fourth run, the one that
    // closes.
    run("edit.undo");
    EXPECT_NE(tab().document, two);
    run("edit.redo");
    // A call back that closes its panel ends it.
    EXPECT_TRUE(event("go")["panel"].is_null());
    EXPECT_TRUE(ui().is_null());
}

TEST_F(PluginPanelEvents, TheListKeepsOnePanelAPluginInTheOrderShown) {
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}, {2, {"none", ""}}, {3, {"close", ""}}}, "a");
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}}, "b");
    run("plugin.run", Json{{"id", "a"}});
    event("go", nullptr, "a");  // the instance's second run
    run("plugin.run", Json{{"id", "b"}});
    // Both panels are open here; `b` was shown later and so is the one given without an id.
    EXPECT_EQ(ui()["plugin"], "b");
    // A run that neither shows nor closes a panel leaves the open one, with its older instance.
    EXPECT_EQ(run("plugin.run", Json{{"id", "a"}, {"command", "quiet"}})["panel"]["plugin"], "a");
    EXPECT_EQ(ui()["plugin"], "b");
    // Showing again replaces the panel and its instance and moves it to the end: the next event is
    // the new instance's second run (the old one's third would close it).
    run("plugin.run", Json{{"id", "a"}});
    EXPECT_EQ(ui()["plugin"], "a");
    EXPECT_EQ(event("go", nullptr, "a")["panel"]["plugin"], "a");
    EXPECT_EQ(ui()["plugin"], "a") << "an event keeps the panel at its place";
    EXPECT_TRUE(event("go", nullptr, "a")["panel"].is_null());
    EXPECT_EQ(ui()["plugin"], "b");
    EXPECT_EQ(run("plugin.close", Json{{"id", "b"}}), json_parse(R"({"closed": true})"));
    // Closing what is already closed is an answer, not an error.
    EXPECT_EQ(run("plugin.close", Json{{"id", "b"}}), json_parse(R"({"closed": false})"));
    EXPECT_TRUE(ui().is_null());
}

TEST_F(PluginPanelEvents, ImportingOrRemovingThePluginClosesItsPanel) {
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}});
    run("plugin.run", Json{{"id", "panels"}});
    PANEL_PLUGIN_OR_SKIP({{1, {"show", kPanel}}});
    EXPECT_TRUE(ui().is_null()) << "a re-import closes the panel";
    run("plugin.run", Json{{"id", "panels"}});
    run("plugin.remove", Json{{"id", "panels"}});
    EXPECT_TRUE(ui().is_null());
}

// A plugin that draws a rectangle and shows a panel, driven the way a script drives the program: the
// headless runner answers the same lines the same way.
TEST(PluginScript, ARunItsUndoAPanelEventAndRunLastThroughTheRunner) {
    test::TempDir scratch{"zelto-plugin-script"};
    const auto bytes = test::plugin_wat_assemble(scratch.path, "script",
                                                 panel_wat({{1, {"edit show", kPanel}}, {2, {"edit", ""}}}));
    if (bytes.empty()) GTEST_SKIP() << "wat2wasm is not installed";
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript s(e);
    auto result = [](const Json& reply) {
        // `EXPECT_` and not `ASSERT_`, because a failing `ASSERT_` returns without a value and
        // this lambda has to return one.
        EXPECT_EQ(reply["ok"], true) << reply.dump();
        return reply["result"];
    };
    Json import = Json::object();
    import["manifest"] = json_parse(
        R"({"id": "draw", "name": "Draw", "version": "1", "main": "d.wasm", "permissions": {"access": "write"},)"
        R"( "commands": [{"id": "box", "label": "Box"}]})");
    import["wasm"] = base64_encode(bytes);
    EXPECT_EQ(result(s.execute("plugin.import", import.dump()))["replaced"], false);
    const Json first = result(s.execute("plugin.run", R"({"id": "draw"})"));
    EXPECT_EQ(first["calls"], 4) << "reading its input, its output, the edit and the panel";
    EXPECT_EQ(first["panel"]["title"], "Draw");
    // Undo takes back the rectangle but not the panel, which is why the event after it still finds
    // its control.
    EXPECT_EQ(result(s.execute("edit.undo", "{}"))["undone"], true);
    const Json used = result(s.execute("plugin.event", R"({"id": "draw", "control": "size", "value": 3})"));
    EXPECT_EQ(used["calls"], 3);
    EXPECT_EQ(used["output"]["event"], json_parse(R"({"control": "size", "value": 3})"));
    EXPECT_EQ(result(s.execute("plugin.ui", "{}"))["values"]["size"], 3);
    // A new instance: its first run draws and shows the panel afresh.
    EXPECT_EQ(result(s.execute("plugins.runLast", "{}"))["panel"]["values"]["size"], 0);
    EXPECT_EQ(result(s.execute("plugin.list", "{}"))["last"], json_parse(R"({"id": "draw", "command": "box"})"));
    // The first run's step was undone; the event and the repeated run added one each.
    EXPECT_EQ(e.active_tab()->undo.size(), 2u);
    EXPECT_EQ(result(s.execute("plugin.close", R"({"id": "draw"})"))["closed"], true);
    EXPECT_EQ(result(s.execute("plugin.remove", R"({"id": "draw"})"))["removed"], "draw");
    // Comes last, so that the comparison covers the lines sent above.
    s.expect_runner_agrees("plugin_script");
}

// A plugin written in C: it draws an ellipse through the host and answers with the command's reply.
constexpr const char* kEllipseC = R"(
__attribute__((import_module("zelto"), import_name("call"))) int zelto_call(const char*, int, const char*, int);
__attribute__((import_module("zelto"), import_name("reply_read"))) int zelto_reply_read(char*, int);
__attribute__((import_module("zelto"), import_name("set_output"))) void zelto_set_output(const char*, int);

static char reply[4096];
static const char command[] = "node.create";
static const char params[] = "{\"type\":\"ellipse\",\"name\":\"From C\",\"x\":5,\"y\":5,\"width\":20,\"height\":20}";

__attribute__((export_name("zelto_run"))) int zelto_run(int input_length) {
    (void)input_length;
    int status = zelto_call(command, sizeof command - 1, params, sizeof params - 1);
    zelto_set_output(reply, zelto_reply_read(reply, sizeof reply));
    return status;
}
)";

TEST(PluginScript, APluginBuiltFromCRunsThroughTheRunner) {
    test::TempDir scratch{"zelto-plugin-c"};
    const auto bytes = test::plugin_c_build(scratch.path, "ellipse", kEllipseC);
    if (bytes.empty()) GTEST_SKIP() << "clang can't build for wasm32 here";
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript s(e);
    auto result = [](const Json& reply) {
        EXPECT_EQ(reply["ok"], true) << reply.dump();
        return reply["result"];
    };
    Json import = Json::object();
    import["manifest"] = json_parse(
        R"({"id": "ellipse", "name": "Ellipse", "version": "1.0", "main": "e.wasm", "permissions": {"access": "write"},)"
        R"( "commands": [{"id": "draw", "label": "Draw…"}]})");
    import["wasm"] = base64_encode(bytes);
    result(s.execute("plugin.import", import.dump()));
    const Json ran = result(s.execute("plugin.run", R"({"id": "ellipse"})"));
    // One call, one read of its reply and one output. C evaluates `zelto_reply_read` as an
    // argument before `zelto_set_output` is entered, so the buffer is filled by then.
    EXPECT_EQ(ran["calls"], 3);
    const Json made = ran["output"];
    ASSERT_TRUE(made.contains("id")) << ran.dump();
    EXPECT_EQ(result(s.execute("node.get", fmt::format(R"({{"id": {}}})", made["id"].dump())))["name"], "From C");
    // The manifest offers one command, so the step carries the plugin's name alone.
    EXPECT_EQ(e.active_tab()->undo.back().label, "Ellipse");
    EXPECT_EQ(result(s.execute("edit.undo", "{}"))["undone"], true);
    EXPECT_EQ(doc_node(*e.active_tab()->document, made["id"].get<NodeId>()), nullptr);
    s.expect_runner_agrees("plugin_c");
}

}  // namespace
}  // namespace zelto
