// Plugin windows in a real window: a plugin started from the main menu's "Plugins" menu shows a panel
// whose button, clicked by a hand, calls the plugin back (it adds a layer and shows the panel anew);
// closing the window closes the panel. A command with parameters opens its form with the defaults,
// a hand changes a check box and a radio, and "Run" runs it with the form's values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_panel_fixture.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/testkit/plugin_wat.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {

constexpr const char* kFirstPanel =
    R"({"title": "Counter", "controls": [{"name": "go", "type": "button", "label": "Add one"},)"
    R"( {"name": "state", "type": "note", "label": "Nothing added"}]})";
constexpr const char* kLaterPanel =
    R"({"title": "Counter", "controls": [{"name": "go", "type": "button", "label": "Add one"},)"
    R"( {"name": "state", "type": "note", "label": "One added"}]})";

// Its first run shows the panel; every later call (the panel's events) adds a rectangle and shows the
// panel with its note changed. The input is echoed as the output, after a ">".
std::string counter_wat() {
    test::PluginWatData data;
    auto place = [&](std::string_view text) {
        const auto [where, size] = data.place(text);
        return "(i32.const " + std::to_string(where) + ") (i32.const " + std::to_string(size) + ")";
    };
    const std::string first = place(kFirstPanel), later = place(kLaterPanel), create = place("node.create"),
                      rect = place(R"({"type":"rectangle","x":0,"y":300,"width":40,"height":40})");
    return R"((module
  (import "zelto" "call" (func $call (param i32 i32 i32 i32) (result i32)))
  (import "zelto" "reply_read" (func $read (param i32 i32) (result i32)))
  (import "zelto" "set_output" (func $out (param i32 i32)))
  (import "zelto" "ui_show" (func $show (param i32 i32) (result i32)))
  (memory (export "memory") 4)
  (global $n (mut i32) (i32.const 0))
)" + data.segments +
           R"(  (func (export "zelto_run") (param i32) (result i32)
    ;; the output is the input after a ">", so it is text rather than JSON
    (i32.store8 (i32.const 65535) (i32.const 62))
    (call $out (i32.const 65535) (i32.add (i32.const 1) (call $read (i32.const 65536) (i32.const 65536))))
    (global.set $n (i32.add (global.get $n) (i32.const 1)))
    (if (i32.eq (global.get $n) (i32.const 1)) (then (drop (call $show )" +
           first + R"())) (else (drop (call $call )" + create + " " + rect + R"()) (drop (call $show )" + later + R"())))
    (i32.const 0)
  )
)
)";
}

class PluginWindows : public PanelWindow {
protected:
    test::TempDir scratch;

    // Imports the module under the manifest; false (the test skips) without the assembler.
    bool import(const std::string& manifest) {
        const auto bytes = test::plugin_wat_assemble(scratch.path, "plugin", counter_wat());
        if (bytes.empty()) return false;
        app().execute("plugin.import", Json{{"manifest", json_parse(manifest)}, {"wasm", base64_encode(bytes)}});
        return true;
    }
    Json panel() { return app().execute("plugin.ui"); }
    // Frames until `ok` holds, at most 120.
    bool frames_until(const std::function<bool()>& ok) {
        for (int i = 0; i < 120; ++i) {
            if (ok()) return true;
            app().await_frames(1);
        }
        return ok();
    }
};

#define PLUGIN_OR_SKIP(manifest) \
    ZELTO_REQUIRE_INSTALLED(import(manifest), "wat2wasm is not installed")

TEST_F(PluginWindows, APanelsButtonCallsThePluginBackAndClosingTheWindowClosesIt) {
    if (!started()) return;
    PLUGIN_OR_SKIP(R"({"id": "counter", "name": "Counter", "version": "1", "main": "p.wasm",)"
                   R"( "permissions": {"access": "write"}, "commands": [{"id": "open", "label": "Open counter"}]})");
    // The menu lists the plugin by its name; choosing it runs the command, which shows its panel.
    ASSERT_TRUE(app().call("ui.set", Json{{"mainMenu", "Plugins"}}).is_object());
    settle();
    press(widget(Role::MenuItem, "Counter"));
    ASSERT_TRUE(frames_until([&] { return panel().is_object(); })) << "no panel after choosing the plugin";
    const Box window = widget(Role::Dialog, "Counter");
    const Box add = widget(Role::PushButton, "Add one");
    EXPECT_GT(add.x0, window.x0);
    EXPECT_LT(add.x1, window.x1);
    EXPECT_LE(window.x1, kScreenW) << "the first panel starts at the top right, on the screen";
    const auto before = app().screenshot("plugin_panel_shown");
    ASSERT_TRUE(before);
    // The only button of the panel is its primary one: filled with the accent colour.
    EXPECT_TRUE(any_near(*before, add.x0 + 2, add.y0 + 4, add.x0 + 8, add.y1 - 4, 0x0D99FF)) << "the button is not primary";

    const std::uint64_t depth = undo_depth();
    press(add);
    ASSERT_TRUE(frames_until([&] { return panel()["controls"][1].value("label", "") == "One added"; }))
        << "the click did not reach the plugin: " << panel().dump();
    inspect_until([&](const Json&) { return undo_depth() == depth + 1; });
    EXPECT_EQ(undo_depth(), depth + 1) << "the event is one undo step";
    (void)widget(Role::Dialog, "Counter");
    (void)app().screenshot("plugin_panel_clicked");

    // The window's close control (the title bar's right end) closes the panel in the engine.
    press(Box{window.x1 - 24, window.y0 + 2, window.x1 - 4, window.y0 + 20});
    EXPECT_TRUE(frames_until([&] { return panel().is_null(); })) << "the panel stayed open";
    EXPECT_TRUE(unpublished(Role::Dialog, "Counter"));
}

TEST_F(PluginWindows, AFormStartsWithTheDefaultsAndRunsWithTheValuesChanged) {
    if (!started()) return;
    PLUGIN_OR_SKIP(R"({"id": "resizer", "name": "Resize", "version": "1", "main": "p.wasm",)"
                   R"( "commands": [{"id": "scale", "label": "Scale…", "params": [)"
                   R"({"name": "n", "type": "number", "min": 5}, {"name": "keep", "type": "boolean", "label": "Keep ratio"},)"
                   R"( {"name": "mode", "type": "list", "options": ["fit", "fill"]}, {"name": "tone", "type": "color"},)"
                   R"( {"name": "label", "type": "text"}, {"name": "kind", "type": "select", "options": ["a", "b"]}]}]})");
    ASSERT_TRUE(app().call("ui.set", Json{{"pluginForm", Json{{"id", "resizer"}}}}).is_object());
    settle();
    const Json form = app().call("ui.inspect")["pluginForm"];
    ASSERT_TRUE(form.is_object()) << "no form";
    EXPECT_EQ(form["values"], json_parse(R"({"n": 5, "keep": false, "mode": "fit", "tone": "#000000", "label": "", "kind": "a"})"));
    // Its title names the plugin before the command's label, whose "…" is dropped.
    const Box window = widget(Role::Dialog, "Resize: Scale");
    (void)app().screenshot("plugin_form_shown");

    press(widget(Role::CheckBox, "Keep ratio"));
    press(widget(Role::RadioButton, "fill"));
    EXPECT_EQ(app().call("ui.inspect")["pluginForm"]["values"]["keep"], true);
    EXPECT_EQ(app().call("ui.inspect")["pluginForm"]["values"]["mode"], "fill");
    EXPECT_TRUE(app().execute("plugin.list")["last"].is_null()) << "nothing runs before Run";

    press(widget_from(Role::PushButton, "Run", window.x0));
    // The plugin echoes its input: the toast shows it, with the form's values.
    const Json after = app().call("ui.inspect");
    EXPECT_TRUE(after["pluginForm"].is_null()) << "the form stayed";
    ASSERT_TRUE(after["toast"].is_string()) << after["lastError"];
    const std::string toast = after["toast"].get<std::string>();
    EXPECT_EQ(app().execute("plugin.list")["last"], (Json{{"id", "resizer"}, {"command", "scale"}}));
    EXPECT_NE(toast.find(R"("keep":true)"), std::string::npos) << toast;
    EXPECT_NE(toast.find(R"("mode":"fill")"), std::string::npos) << toast;
}

TEST_F(PluginWindows, ThePluginsWindowListsTheInstalledPluginsAndRemovesOne) {
    if (!started()) return;
    PLUGIN_OR_SKIP(R"({"id": "first", "name": "First plugin", "version": "1.2", "main": "p.wasm",)"
                   R"( "permissions": {"access": "write"}, "commands": [{"id": "go", "label": "Go"}]})");
    PLUGIN_OR_SKIP(R"({"id": "second", "name": "Second plugin", "main": "p.wasm", "commands": [{"id": "go", "label": "Go"}]})");
    ASSERT_TRUE(app().call("ui.set", Json{{"pluginsWindow", true}}).is_object());
    settle();
    const Box window = widget(Role::Dialog, "Plugins");
    const auto removes_in = [&] {
        std::vector<Box> in;
        for (const Box& b : widgets(Role::PushButton, "Remove"))
            if (b.x0 >= window.x0 && b.x1 <= window.x1 && b.y0 >= window.y0 && b.y1 <= window.y1) in.push_back(b);
        return in;
    };
    const std::vector<Box> removes = removes_in();
    ASSERT_EQ(removes.size(), 2u) << "one Remove button a row";
    EXPECT_LT(removes[0].y1, removes[1].y0) << "the rows are in the engine's order, top to bottom";
    EXPECT_GT(removes[0].x0, window.cx()) << "at the right end of its row";
    (void)widget(Role::PushButton, "Import plugin from manifest\u2026");
    (void)app().screenshot("plugins_window_installed");

    press(removes[0]);
    ASSERT_TRUE(frames_until([&] { return app().execute("plugin.list")["plugins"].size() == 1; }));
    EXPECT_EQ(app().execute("plugin.list")["plugins"][0]["id"], "second");
    EXPECT_EQ(removes_in().size(), 1u);
    // Its close control closes it, the tab kept.
    ASSERT_TRUE(app().call("ui.set", Json{{"pluginsTab", "browse"}}).is_object());
    settle();
    (void)app().screenshot("plugins_window_browse");
    // Centred, the window moved as it got shorter.
    const Box browse = widget(Role::Dialog, "Plugins");
    press(Box{browse.x1 - 24, browse.y0 + 2, browse.x1 - 4, browse.y0 + 20});
    EXPECT_TRUE(frames_until([&] { return app().call("ui.inspect")["pluginsWindow"] == false; }));
    EXPECT_EQ(app().call("ui.inspect")["pluginsTab"], "browse");
}

}  // namespace
}  // namespace zelto::gui_test
